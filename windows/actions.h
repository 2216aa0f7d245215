// The two things a click handler may do: Show or Hide one window class.
// Both go to the program's one window registry (app/registry.h).
#pragma once

#include "windows/layout.h"

namespace pel {

void Show(Win w);  // create if absent, put on screen, raise and activate
void Hide(Win w);  // off screen; the instance stays as it is

}  // namespace pel
