#pragma once
#include <cstdint>

namespace game {

// Where a passenger is in its car sequence.
enum class PassengerStatus : int32_t {
  Idle = 0,       // not in a car sequence; at a seat point it starts boarding
  OpenDoor = 1,   // opening the car door from outside
  inCar = 2,      // climbing into the seat
  RollDoor = 3,   // pulling the door shut from inside
  Sit = 4,        // seated in the taxi
  OutCar = 5,     // opening the door and getting out
  CloseDoor = 6,  // closing the door from outside and walking off
};

}  // namespace game
