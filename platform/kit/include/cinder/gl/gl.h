// The kit's fixed-function OpenGL calls: matrices, viewport, clear, colour, state
// switches and immediate-mode shapes. Each call does exactly the GL work stated
// here on the current context, and leaves no other state changed behind it.
// Main thread (the thread whose GL context is current) only.
#pragma once

#include <GL/gl.h>

#include "cinder/Area.h"
#include "cinder/Camera.h"
#include "cinder/Color.h"
#include "cinder/Quaternion.h"
#include "cinder/Vector.h"

namespace cinder::gl {

// Loads the camera's projection into GL_PROJECTION, then its model-view into
// GL_MODELVIEW; GL_MODELVIEW is the matrix mode afterwards.
void setMatrices(const Camera& camera);
// glViewport(x1, y1, width, height).
void setViewport(const Area& area);
// glClearColor with the colour; with clearDepthBuffer, glDepthMask(GL_TRUE) and a clear
// of the colour and depth buffers, otherwise a clear of the colour buffer alone.
void clear(const ColorA& color = ColorA(0, 0, 0, 1), bool clearDepthBuffer = true);

// The current colour: (r, g, b, a); a Color gives alpha 1.
void color(const ColorA& c);
void color(float r, float g, float b, float a);
void color(const Color& c);

// glEnable of the capability.
void enable(GLenum capability);
// Blending on; source-alpha blending (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), or for
// premultiplied colours (GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
void enableAlphaBlending(bool premultiplied = false);
// Blending on with (GL_SRC_ALPHA, GL_ONE).
void enableAdditiveBlending();
// GL_DEPTH_TEST on or off.
void enableDepthRead(bool enable = true);
// glDepthMask on or off.
void enableDepthWrite(bool enable = true);
// Polygons of both faces drawn as their edges; then filled again.
void enableWireframe();
void disableWireframe();

// Pushes (pops) both the projection and the model-view stacks; GL_MODELVIEW is the
// matrix mode afterwards.
void pushMatrices();
void popMatrices();
// Multiplies the current matrix by a translation.
void translate(const Vec3f& offset);
// Multiplies the current matrix by the quaternion's rotation; an angle within
// 4.37114e-5 radians of zero is skipped.
void rotate(const Quatf& rotation);

// A sphere of triangle strips: `segments` slices around the y axis and segments / 2
// bands from pole to pole (16 gives slices and bands of 22.5 degrees).
void drawSphere(const Vec3f& center, float radius, int segments);
// One closed line loop through `segments` points at the angles 2 pi i / segments from
// +x, at `radius` around `center`, in the plane z = 0 of the current model-view space.
void drawStrokedCircle(const Vec2f& center, float radius, int segments);
// One line segment.
void drawLine(const Vec3f& start, const Vec3f& end);
// The line from start to end, then a solid cone of 32 segments: its base, of
// headRadius, centred on end and square to the line, closed by a solid disc; its
// apex headLength beyond end. An arrow of zero length has no direction: only its
// (empty) line is drawn, no head.
void drawVector(const Vec3f& start, const Vec3f& end, float headLength, float headRadius);

}  // namespace cinder::gl
