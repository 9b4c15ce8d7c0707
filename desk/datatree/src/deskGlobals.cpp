/*
 * Shared folder paths, flags and tree model, all empty, zero or false except gPathType, which
 * starts at 1.
 */
#include "deskGlobals.h"

std::string gDataDrive;
std::string gCalibPath;
std::string gCoordPath;
std::string gInitPath;
std::string gParamPath;
std::string gTempPath;
std::string gWorkPath;
std::string gDownloadPath;

int16_t gPathType = 1;
bool gIniError = false;
bool gPrinterPresent = false;

std::vector<PthRec> gTreeModel;
int gTreeModelCount = 0;
