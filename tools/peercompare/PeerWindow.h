#ifndef KELVO_PEERCOMPARE_PEERWINDOW_H
#define KELVO_PEERCOMPARE_PEERWINDOW_H

// Opens the 640×480 double-buffered SDL 1.2 OpenGL window the program opens (desktop depth, the
// same colour, alpha and accumulation sizes), whose context is current afterwards; false, with SDL
// shut down again, when none opens.
bool openPeerWindow();

// Asks the current context a first few things and sets its unpacking, as a program does before it
// loads anything (the engine's program sets its start state, Irrlicht's device its own), so that a
// peer's first load does not pay for the driver's first answers; false when OpenGL reports an error.
// The bare window does without: its reference is the window alone.
bool prepareLoadContext();

#endif
