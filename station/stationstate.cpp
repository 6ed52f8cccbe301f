/*
 * Defines the one shared state instance declared in the header.
 */
#include "station/stationstate.h"

TStationState StationState;
