/*
 * Keeps a named set of cameras and the name of the current one, for script actions to create
 * cameras and switch between them. Creation goes through adopt, which names each camera and stores
 * it under that name; switching only changes the stored name, and getCurrentCamera looks it up on
 * each call.
 */
#include "CameraController.h"

#include <memory>

#include "HpbCamera.h"
#include "Log.h"
#include "TrackCamera.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

CameraController::CameraController() : Factory<Camera>("Factory<CameraController>")
{
    setClassName("Action<CameraController>");
    addAction("nextCamera", &CameraController::setNextCamera);
    addStringAction("setCamera", &CameraController::setCamera);
    addStringAction("createHpbCamera", &CameraController::createHpbCamera);
    addStringAction("createTrackCamera", &CameraController::createTrackCamera);
}

CameraController::~CameraController() = default;

void CameraController::setNextCamera()
{
    // With no cameras there is nothing to step to, so the failure is logged and then thrown.
    if (components.empty()) {
        const std::string message = "setNextCamera() - There are no cameras available.";
        KELVO_LOG(LogLevel::error) << message << logEnd;
        throw ComponentNotFoundException("CameraController", message);
    }
    currentCamera = getNext(currentCamera);
    KELVO_LOG(LogLevel::info) << "setNextCamera() - Switched camera to " << quoted(currentCamera)
                 << "." << logEnd;
}

void CameraController::setCamera(std::string name)
{
    // The name is kept as given, without checking that a camera of that name exists; the lookup
    // happens only in getCurrentCamera.
    currentCamera = name;
    KELVO_LOG(LogLevel::info) << "setNextCamera() - Switched camera to " << quoted(currentCamera)
                 << "." << logEnd;
}

void CameraController::createHpbCamera(std::string name)
{
    adopt(name, std::make_unique<HpbCamera>());
}

void CameraController::createTrackCamera(std::string name)
{
    adopt(name, std::make_unique<TrackCamera>());
}

Camera* CameraController::getCurrentCamera() const
{
    return find(currentCamera);
}

const std::string& CameraController::getCurrentCameraName() const
{
    return currentCamera;
}

void CameraController::adopt(const std::string& name, std::unique_ptr<Camera> camera)
{
    // The name is set before store takes ownership, because after the move the camera is no longer
    // reachable through this pointer.
    camera->setName(name);
    store(name, std::move(camera));
}
