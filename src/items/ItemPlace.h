#pragma once
// The places where a session's items can be put at its start: 27 inside containers, 26 lying at
// positions in the house.
#include <vector>

#include "items/Item.h"
#include "platform/core/Math.h"

namespace nyx {

enum class PlaceType : int { Position = 0, Container = 1 };

struct ItemPlace {
    PlaceType type;
    Vector3 position;  // where the item is spawned; (-10, -10, -10) for container places
    int containerId;   // the container of a container place; 0 for position places
    int placeId;       // 1..53

    ItemPlace(PlaceType type_, Vector3 position_, int containerId_, int placeId_)
        : type(type_), position(position_), containerId(containerId_), placeId(placeId_) {}
};

/// Where carried items and items inside containers are parked, out of reach.
inline constexpr Vector3 kParkingPosition{-10, -10, -10};

/// Number of items placed at a session's start.
inline constexpr int kPlacedItemCount = 17;

/// The 53 places in their fixed order: containers 1..27 first, then the positions 28..53.
std::vector<ItemPlace> MakeItemPlaces();

/// The yaws, in whole degrees from `first` to `last`, drawn for a placed item of a type.
struct PlacedYaws {
    int first;
    int last;
};
PlacedYaws PlacedItemYaws(ItemType type);
/// The orientation (Euler degrees) a drawn yaw gives a placed item of a type. A key lies flat
/// whatever is drawn; a doll lies on its back.
Vector3 PlacedItemOrientation(ItemType type, int yaw);

/// The fixed type of placed item index 0..16 (itemId index + 1): five keys, two crowbars, five
/// lockpicks, five dolls.
ItemType PlacedItemType(int index);

}  // namespace nyx
