// The unit IDs now live with the layout table (layout/unit_ids.h); this name
// stays for the end-to-end tests that include it from here.
#pragma once

#include "layout/unit_ids.h"
