// The device library: a client of the hand-tracking service (namespace Leap).
//
// Units: positions and lengths in millimetres, velocities in millimetres per second,
// timestamps in microseconds of the service's clock, directions and normals of unit
// length. Axes: origin at the centre of the device's top, y up, z toward the user,
// x to the user's right. Values are delivered exactly as the service sent them; the
// library converts nothing.
#pragma once

#include "Leap/Controller.h"
#include "Leap/Finger.h"
#include "Leap/FingerList.h"
#include "Leap/Frame.h"
#include "Leap/Gesture.h"
#include "Leap/Hand.h"
#include "Leap/HandList.h"
#include "Leap/Listener.h"
#include "Leap/Pointable.h"
#include "Leap/Vector.h"
