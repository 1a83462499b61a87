// SPDX-License-Identifier: BSD-3-Clause
// The one include through which the plug-ins reach their host.
//
// Every host renames its API functions by version, so the services are never declared
// here: this includes the host's own mex.h. The build chooses which one by include path:
// the installed Octave's (or MATLAB's), or the stand-in host's under tests/standin/.
#pragma once

#include "mex.h"
