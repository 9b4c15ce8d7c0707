// The whole platform layer.
#pragma once
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fileset.h"
#include "kalmor/fs.h"
#include "kalmor/ini.h"
#include "kalmor/instance.h"
#include "kalmor/paths.h"
#include "kalmor/printchoice.h"
#include "kalmor/process.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
