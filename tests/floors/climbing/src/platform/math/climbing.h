#pragma once
// Planted for the floor check's own test: maths must not reach up into the app.
#include "platform/app/app.h"
