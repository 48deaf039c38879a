// Palmarium: the device connection, the camera and the drawing of every tracked hand
// and finger. Values are drawn in the device's own units and axes (millimetres, y up
// from the device), without conversion.
#include "Palmarium.h"

#include <cassert>
#include <cstdint>

#include "LeapFinger.h"
#include "LeapHand.h"
#include "LeapList.h"
#include "appkit/ClassRegistry.h"
#include "appkit/Log.h"
#include "cinder/Camera.h"
#include "cinder/Color.h"
#include "cinder/Quaternion.h"
#include "cinder/Vector.h"
#include "cinder/gl/gl.h"
#include "toVec3f.h"

APPKIT_REGISTER_CLASS(Palmarium);

namespace {

// The controller that raised an event travels as the notification's object.
std::shared_ptr<LeapController> controllerOf(const appkit::Notification& notification) {
    std::shared_ptr<LeapController> source =
        std::dynamic_pointer_cast<LeapController>(notification.object());
    assert(source && "a device event comes from a controller");
    return source;
}

}  // namespace

// Runs once, on the first display, so the controller and camera are in place before the first
// draw. The camera takes the view's size at that moment, and reshape keeps its aspect ratio
// current afterwards.
void Palmarium::setup() {
    CCGLView::setup();

    controller = LeapController::create();
    // NOTE: subscribed through a shared pointer, which the subscription holds weakly: a
    // view that goes before its controller is skipped, never called after its end.
    controller->addListener(std::static_pointer_cast<Palmarium>(shared_from_this()));

    // A 60 degree field of view with clipping at 0.01 and 1000. The eye sits 250 in front of the
    // device at height 93.75 and looks up at a point 250 above it, about 295 away and so well
    // inside the far plane.
    cinder::CameraPersp camera(getWindowWidth(), getWindowHeight(), 60.0f, 0.01f, 1000.0f);
    camera.lookAt(cinder::Vec3f(0.0f, 93.75f, 250.0f), cinder::Vec3f(0.0f, 250.0f, 0.0f));
    mMayaCam.setCurrentCam(camera);

    // Smoothing writes edge coverage into alpha, so it shows only with blending on, which draw
    // enables for each picture.
    cinder::gl::enable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    cinder::gl::enable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
}

// Draws the stored frame from scratch on each later display. The base draw is not called, so the
// matrices, viewport, clear, blending and depth state are all set here before any shape.
void Palmarium::draw() {
    namespace gl = cinder::gl;
    using cinder::ColorAT;
    using cinder::ColorT;
    using cinder::Vec3f;

    const float headLength = 6.0f;
    const float headRadius = 3.0f;

    gl::setMatrices(mMayaCam.getCamera());
    gl::setViewport(getWindowBounds());
    // The true also clears the depth buffer; otherwise depths left from the previous picture would
    // hide parts of this one.
    gl::clear(ColorAT<float>(ColorT<float>::white(), cinder::CHANTRAIT<float>::convert(1)), true);
    gl::enableAlphaBlending(false);
    gl::enableDepthRead(true);
    gl::enableDepthWrite(true);

    // Until the first frame event mFrame is null, and the loop ends at once, leaving a plain white
    // view.
    for (int32_t i = 0; mFrame && i < mFrame->hands()->count(); ++i) {
        const std::shared_ptr<LeapHand> hand = mFrame->hands()->at(i);

        const float sphereRadius = hand->sphereRadius();
        const Vec3f handDir = toVec3f(hand->direction());
        const Vec3f palmNorm = toVec3f(hand->palmNormal());
        const Vec3f palmPos = toVec3f(hand->palmPosition());
        const Vec3f palmVel = toVec3f(hand->palmVelocity());
        const Vec3f sphereCenter = toVec3f(hand->sphereCenter());

        // Wireframe is on for the sphere alone; left on, it would also turn the arrow heads below
        // into outlines.
        gl::enableWireframe();
        gl::color(ColorAT<float>(ColorT<float>::gray(0.9f), 0.5f));
        gl::drawSphere(sphereCenter, sphereRadius, 16);
        gl::disableWireframe();

        // The rings share the plane that the turn from the palm's position (seen from
        // the device) onto the hand's direction gives the x-y plane.
        gl::color(ColorAT<float>(0.75f, 0.0f, 0.75f, 0.25f));
        // The push and pop confine the move and turn to the rings. The arrows that follow are
        // given in device coordinates and would be displaced without the pop.
        gl::pushMatrices();
        gl::translate(palmPos);
        gl::rotate(cinder::Quaternion<float>(palmPos, handDir));
        // Four rings at quarter steps; 0.25 is exact in binary, so r reaches 1.0 exactly and the
        // outer ring is drawn. A sphere radius of 80 gives 20, 40, 60 and 80.
        for (float r = 0.25f; r <= 1.0f; r += 0.25f) {
            gl::drawStrokedCircle(cinder::Vec2<float>::zero(), sphereRadius * r, 16);
        }
        gl::popMatrices();

        gl::color(1.0f, 0.0f, 1.0f, 0.5f);
        gl::drawVector(palmPos, palmPos + handDir * 30.0f, headLength, headRadius);
        gl::color(0.0f, 0.0f, 1.0f, 0.5f);
        gl::drawVector(palmPos, palmPos + palmNorm * 30.0f, headLength, headRadius);
        gl::color(0.0f, 1.0f, 0.0f, 0.5f);
        // Velocity is scaled to the distance covered in 0.05 seconds: 400 per second gives an
        // arrow 20 long. The two direction arrows above use a fixed factor of 30 instead.
        gl::drawVector(palmPos, palmPos + palmVel * 0.05f, headLength, headRadius);

        const std::shared_ptr<LeapList<LeapFinger>> fingers = hand->fingers();
        for (int32_t j = 0; j < fingers->count(); ++j) {
            const std::shared_ptr<LeapFinger> finger = fingers->at(j);

            const bool isTool = finger->isTool();
            const float length = finger->length();
            const float width = finger->width();
            const Vec3f dir = toVec3f(finger->direction());
            const Vec3f tipPos = toVec3f(finger->tipPosition());
            const Vec3f tipVel = toVec3f(finger->tipVelocity());
            // The direction points towards the tip, so the base lies backwards along it: tip (0,
            // 200, 0), direction (0, 0, -1) and length 50 give (0, 200, 50).
            const Vec3f basePos = tipPos - dir * length;

            gl::color(ColorAT<float>::gray(0.3f, cinder::CHANTRAIT<float>::max()));
            gl::drawLine(basePos, tipPos);

            gl::color(isTool ? ColorT<float>(1.0f, 0.0f, 0.0f) : ColorT<float>::black());
            gl::pushMatrices();
            // Moved but not turned, so the circle stays parallel to the x-y plane whichever way
            // the finger points.
            gl::translate(tipPos);
            gl::drawStrokedCircle(cinder::Vec2<float>::zero(), width, 16);
            gl::popMatrices();

            gl::color(0.0f, 1.0f, 0.0f, 0.5f);
            gl::drawVector(tipPos, tipPos + tipVel * 0.05f, headLength, headRadius);
        }
    }
}

void Palmarium::reshape() {
    CCGLView::reshape();

    // This is a copy, so the new ratio takes effect only when the camera is set back; position,
    // field of view and clipping planes carry over.
    cinder::CameraPersp camera = mMayaCam.getCamera();
    camera.setAspectRatio(getWindowAspectRatio());
    mMayaCam.setCurrentCam(camera);
}

unsigned Palmarium::implementedLeapEvents() const { return LeapEventAll; }

void Palmarium::onInit(const appkit::Notification&) { appkit::log("Initialized"); }

void Palmarium::onConnect(const appkit::Notification& notification) {
    appkit::log("Connected");
    // The gestures are enabled on the controller that sent the event, not through the member.
    const std::shared_ptr<LeapController> source = controllerOf(notification);
    source->enableGesture(Leap::Gesture::TYPE_CIRCLE, true);
    source->enableGesture(Leap::Gesture::TYPE_KEY_TAP, true);
    source->enableGesture(Leap::Gesture::TYPE_SCREEN_TAP, true);
    source->enableGesture(Leap::Gesture::TYPE_SWIPE, true);
}

void Palmarium::onDisconnect(const appkit::Notification&) { appkit::log("Disconnected"); }

void Palmarium::onExit(const appkit::Notification&) { appkit::log("Exited"); }

void Palmarium::onFrame(const appkit::Notification& notification) {
    // Index 0 is the newest frame. No display is requested here: the timer sets the drawing pace,
    // so a frame replaced before the next draw is never shown.
    mFrame = controllerOf(notification)->frame(0);
}
