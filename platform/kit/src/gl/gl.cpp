// The kit's fixed-function GL calls. Shapes are sent in immediate mode with their
// vertices worked out here, so no call needs temporary matrix or attribute state.
#include "cinder/gl/gl.h"

#include <array>
#include <cmath>
#include <numbers>

#include "cinder/CinderMath.h"

namespace cinder::gl {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr int kConeSegments = 32;
// Rotations closer than this to zero are not worth a matrix multiply.
constexpr float kMinRotation = 4.37114e-5f;

void vertex(const Vec3f& p) { glVertex3f(p.x, p.y, p.z); }

}  // namespace

void setMatrices(const Camera& camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.getProjectionMatrix().data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.getModelViewMatrix().data());
}

void setViewport(const Area& area) {
    glViewport(area.getX1(), area.getY1(), area.getWidth(), area.getHeight());
}

void clear(const ColorA& c, bool clearDepthBuffer) {
    glClearColor(c.r, c.g, c.b, c.a);
    if (clearDepthBuffer) {
        // NOTE: glClear honours the depth mask; with writes off the depth would stay.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void color(const ColorA& c) { glColor4f(c.r, c.g, c.b, c.a); }
void color(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void color(const Color& c) { glColor4f(c.r, c.g, c.b, 1.0f); }

void enable(GLenum capability) { glEnable(capability); }

void enableAlphaBlending(bool premultiplied) {
    glEnable(GL_BLEND);
    if (premultiplied) {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void enableAdditiveBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void enableDepthRead(bool enable) {
    if (enable) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void enableDepthWrite(bool enable) { glDepthMask(enable ? GL_TRUE : GL_FALSE); }

void enableWireframe() { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }
void disableWireframe() { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }

void pushMatrices() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void popMatrices() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void translate(const Vec3f& offset) { glTranslatef(offset.x, offset.y, offset.z); }

void rotate(const Quatf& rotation) {
    const float angle = rotation.getAngle();
    if (std::abs(angle) <= kMinRotation) return;
    const Vec3f axis = rotation.getAxis();
    glRotatef(toDegrees(angle), axis.x, axis.y, axis.z);
}

void drawSphere(const Vec3f& center, float radius, int segments) {
    const int bands = segments / 2;
    if (bands < 1) return;
    // Each band is one strip from its lower to its upper latitude; the lower vertex
    // comes first so that the faces wind counter-clockwise seen from outside.
    for (int band = 0; band < bands; ++band) {
        const float lower =
            -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * float(band) / float(bands);
        const float upper = -std::numbers::pi_v<float> / 2 +
                            std::numbers::pi_v<float> * float(band + 1) / float(bands);
        const float lowerRing = std::cos(lower) * radius, lowerY = std::sin(lower) * radius;
        const float upperRing = std::cos(upper) * radius, upperY = std::sin(upper) * radius;
        glBegin(GL_TRIANGLE_STRIP);
        for (int slice = 0; slice <= segments; ++slice) {
            // The last slice repeats the first exactly, so the strip closes without a seam.
            const float theta = kTwoPi * float(slice % segments) / float(segments);
            const float c = std::cos(theta), s = std::sin(theta);
            glVertex3f(center.x + lowerRing * c, center.y + lowerY, center.z + lowerRing * s);
            glVertex3f(center.x + upperRing * c, center.y + upperY, center.z + upperRing * s);
        }
        glEnd();
    }
}

void drawStrokedCircle(const Vec2f& center, float radius, int segments) {
    if (segments < 1) return;
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < segments; ++i) {
        const float angle = kTwoPi * float(i) / float(segments);
        glVertex2f(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
    }
    glEnd();
}

void drawLine(const Vec3f& start, const Vec3f& end) {
    glBegin(GL_LINES);
    vertex(start);
    vertex(end);
    glEnd();
}

void drawVector(const Vec3f& start, const Vec3f& end, float headLength, float headRadius) {
    drawLine(start, end);
    const Vec3f axis = end - start;
    const float length = axis.length();
    // A zero-length arrow has no direction to point its head along.
    if (!(length > 0)) return;
    const Vec3f dir = axis / length;
    // (u, v, dir) is a right-handed frame: the base ring runs counter-clockwise about dir.
    const Vec3f helper = std::abs(dir.x) < 0.9f ? Vec3f(1, 0, 0) : Vec3f(0, 1, 0);
    const Vec3f u = dir.cross(helper).normalized();
    const Vec3f v = dir.cross(u);
    std::array<Vec3f, kConeSegments> ring;
    for (int i = 0; i < kConeSegments; ++i) {
        const float angle = kTwoPi * float(i) / float(kConeSegments);
        ring[i] = end + (u * std::cos(angle) + v * std::sin(angle)) * headRadius;
    }
    // The cone's side, wound counter-clockwise seen from outside.
    glBegin(GL_TRIANGLE_FAN);
    vertex(end + dir * headLength);
    for (int i = 0; i <= kConeSegments; ++i) vertex(ring[i % kConeSegments]);
    glEnd();
    // The base disc, facing back along the line.
    glBegin(GL_TRIANGLE_FAN);
    vertex(end);
    for (int i = kConeSegments; i >= 0; --i) vertex(ring[i % kConeSegments]);
    glEnd();
}

}  // namespace cinder::gl
