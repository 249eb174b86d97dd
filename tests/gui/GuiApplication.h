// Moved to tests/support, with the fixture of the window tests against the simulator.
#pragma once

#include "support/GuiApplication.h"
