#ifndef KELVO_PEERCOMPARE_PEERWINDOW_H
#define KELVO_PEERCOMPARE_PEERWINDOW_H

// Opens the 640×480 double-buffered SDL 1.2 OpenGL window the program opens (desktop depth, the
// same colour, alpha and accumulation sizes), whose context is current afterwards; false, with SDL
// shut down again, when none opens.
bool openPeerWindow();

#endif
