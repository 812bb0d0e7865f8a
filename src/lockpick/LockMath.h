#pragma once
// The arithmetic of the lock-picking mini-game, free of any scene: how close the lockpick is to the
// sweet spot, where the lockpick points for a pointer position, and the rod's critically damped
// smoothing. Positions run from 0 (lockpick far left, -90 degrees) to 1 (far right, +90 degrees).
#include "platform/core/Math.h"

namespace nyx {

/// Closeness of a lockpick position to the sweet spot [min, max] with a feathering zone of width
/// `feathering` on each side: 1 inside, falling linearly to 0 across the zone, 0 elsewhere.
float SweetSpotCloseness(float position, float min, float max, float feathering);

/// The lockpick's position for its angle about the vertical axis as read back from its transform
/// (0..360: the left half reads 270..360, the right half 0..90).
float PickPositionForAngle(float yDegrees);

/// The lockpick angle (-90..90) for a horizontal pointer position in pixels: the centred fraction
/// `screenArea` of the screen width maps onto the lockpick's travel, the rest clamps to the ends.
float PickAngleForPointer(float x, float screenWidth, float screenArea);

/// An angle in degrees as read back from a transform (0..360) brought to (-180, 180].
float SignedAngle(float degrees);
Vector3 SignedAngles(Vector3 degrees);

/// One critically damped smoothing step from `current` toward `target`: `smoothTime` is roughly
/// the time to get there, `maxSpeed` limits the speed (units per second), `velocity` carries over
/// between calls. Never overshoots the target.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);

}  // namespace nyx
