// The words of a block's m_nPar by name. Each kind gives its words their
// meaning; these are the ones code outside the kind's own class reads: the
// shared time bases and reference flags, the four parameter values the time,
// analog and word kinds keep in the same places, and a few kinds' own words.
#pragma once

// Shared meanings.
constexpr int kParMemSelect = 6;    // which value of the referenced block a MEM reads
constexpr int kParTimeBase = 8;     // 0 hours:minutes, 1 minutes:seconds, 2 seconds:hundredths
constexpr int kParRefTimeBase1 = 9; // the time bases used with reference 1 and 2
constexpr int kParRefTimeBase2 = 10;
constexpr int kParRefInUse = 11;       // + k: reference slot k (0-based) is in use
constexpr int kParSimBehaviour = 27;   // inputs: 0 switch, 1 make, 2 break, 3 frequency

// The words after the first 15 (the image's extra parameter words): word k is
// m_nPar[kParExtra + k].
constexpr int kParExtra = 15;

// Parameter values 1 to 4 (index 0 to 3) of the time, analog and word kinds:
// the whole (major) part and the fraction (minor) part of each.
constexpr int kParValueWhole[4] = {7, 16, 21, 23};
constexpr int kParValueFraction[4] = {6, 15, 20, 22};

// The astronomical clock: longitude east/west (1 west) with degrees, minutes,
// seconds; latitude north/south (1 south) likewise; the time zone (0 to 24).
constexpr int kParLongitudeWest = 7;
constexpr int kParLongitude[3] = {16, 21, 23};
constexpr int kParLatitudeSouth = 6;
constexpr int kParLatitude[3] = {15, 20, 22};
constexpr int kParTimeZone = 17;

// The message text's number (Priority, 0 to 15), one of the view's slots.
constexpr int kParMessageTextSlot = 18;
// The shift register's index, 0 to 3.
constexpr int kParShiftRegisterIndex = 25;
