/*
 * Builds the fixed list of item places and answers, for a placement index or an item type, what is
 * placed and how it is turned. The list comes out in placeId order, so place n sits at index n -
 * 1. PlacedItemType turns an index into a type, PlacedItemYaws gives that type's range, and
 * PlacedItemOrientation turns a yaw drawn from it into Euler angles. Nothing here keeps state or
 * does the drawing itself.
 */
#include "items/ItemPlace.h"

namespace nyx {

namespace {
constexpr int kContainerPlaces = 27;
constexpr int kFirstPositionPlace = 28;

// World positions of the places 28..53, in order.
constexpr Vector3 kPositions[] = {
    {-5.295f, 1.674f, 25},
    {2.7f, 1.0062f, 25.07f},
    {0.475f, 0.8830507f, 28.87884f},
    {0.943f, 1.4358f, 26.509f},
    {-13.749f, 0.585f, 26.272f},
    {-14.935f, 0.864f, 23.271f},
    {-17.28f, 0.588f, 23.41986f},
    {-16.59118f, 0.872f, 29.06333f},
    {-6.725f, 0.59f, 24.327f},
    {-19.782f, -6.19f, 4.731515f},
    {-16.603f, -6.18f, 3.143f},
    {-13.583f, -6.41f, 6.117f},
    {-5.422f, -6.5f, -6.055555f},
    {-0.982f, -6.22f, 8.965f},
    {-0.0244806f, -5.574f, 11.26786f},
    {-14.88904f, -6.18f, 13.463f},
    {-22.72767f, -6.221f, 26.69618f},
    {-23.225f, -6, 21.622f},
    {-4.827f, -6.172f, 33.775f},
    {22.253f, -5.99f, 7.637f},
    {13.087f, -6.129f, 15.716f},
    {13.19247f, -5.5757f, 20.29017f},
    {17.555f, -6.4032f, 12.66725f},
    {9.067517f, -5.576f, 23.97116f},
    {7.248351f, -6.1319f, 27.70123f},
    {8.75f, -6.192f, 29.612f},
};
}  // namespace

std::vector<ItemPlace> MakeItemPlaces() {
    std::vector<ItemPlace> places;
    places.reserve(kContainerPlaces + std::size(kPositions));
    for (int k = 1; k <= kContainerPlaces; ++k)
        places.emplace_back(PlaceType::Container, kParkingPosition, k, k);
    // Ids follow the row order of kPositions, from 28 for the first row to 53 for the last, so a
    // row inserted in the middle renumbers every place after it.
    int id = kFirstPositionPlace;
    for (Vector3 p : kPositions)
        places.emplace_back(PlaceType::Position, p, 0, id++);
    return places;
}

ItemType PlacedItemType(int index) {
    // The bounds are running totals: keys are 0..4, crowbars 5 and 6, lockpicks 7..11. The index
    // is not checked, so a negative one gives a key and anything from 12 up a doll.
    if (index < 5) return ItemType::Key;
    if (index < 7) return ItemType::Crowbar;
    if (index < 12) return ItemType::Lockpick;
    return ItemType::Doll;
}

PlacedYaws PlacedItemYaws(ItemType type) {
    switch (type) {
        case ItemType::Crowbar:
            return {-40, 29};
        case ItemType::Lockpick:
        case ItemType::Doll:
        case ItemType::Key:  // drawn and not used
            return {60, 119};
    }
    return {0, 0};
}

Vector3 PlacedItemOrientation(ItemType type, int yaw) {
    const float y = static_cast<float>(yaw);
    switch (type) {
        case ItemType::Crowbar:
        case ItemType::Lockpick:
            return {0, y, 0};
        case ItemType::Doll:
            return {-90, y, 0};
        case ItemType::Key:
            return {0, 0, 0};
    }
    return {0, 0, 0};
}

}  // namespace nyx
