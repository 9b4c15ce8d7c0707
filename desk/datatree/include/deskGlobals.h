// Program-wide state of the main program and the records of its data tree.
//
// The eight folder paths come from section "Kalmor Info" of kd_kalmor.ini;
// after a successful start each names an existing folder and ends in "\"
// (an unusable one is the empty text). Arrays follow the numbering the
// screens use: entries 1..count, entry 0 unused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One choice of CHOICES.SYS.
struct ChoiceRec {
  std::string Name;   // code, upper case
  int16_t Flag = 0;   // 1 marks an active choice
  std::string Text;   // description
};

// One list of a .STR file; entries at 1..EntryCount (index 0 unused).
struct StructureGroup {
  std::array<std::string, 17> Codes{};
  std::array<std::string, 17> Texts{};
  int EntryCount = 0;
};

// One structure list. Groups[1] locations (calibration types), Groups[2] data
// types (calibration epochs), Groups[3] epochs; Groups[0] unused.
struct StructureRec {
  std::string Name;
  std::string Title;
  std::array<StructureGroup, 4> Groups{};
};

// One history file; entries at 1..EntryCount (at most 100), arrays 0..500.
struct HisRec {
  std::vector<std::string> Paths = std::vector<std::string>(501);
  std::vector<std::string> Dates = std::vector<std::string>(501);
  std::vector<std::string> Usages = std::vector<std::string>(501);
  int EntryCount = 0;
};

// One entry of the data-tree model.
struct PthRec {
  std::string Root;
  std::string RootTitle;
  std::string Location;
  std::string LocationText;
  std::string DataType;      // "ADJUST" for an adjustment entry
  std::string DataTypeText;  // "Adjustment files" for an adjustment entry
  std::string Epoch;         // sub-folder of ADJUST for an adjustment entry
  std::string EpochText;
  std::string SubFolder;     // empty for the epoch folder itself
  std::string HisDate;
  std::string HisUsage;
};

// One data type of kd_datatype.ini; Extensions at 1..ExtensionCount.
struct DataTypeRec {
  std::string Name;
  std::vector<std::string> Extensions;
  int ExtensionCount = 0;
};

// One listed file.
struct FileEntry {
  std::string Name;  // upper case, no folder
  std::string Date;  // short date text of the last-modified time stamp
  std::string Time;  // long time text of the same stamp
  int32_t Size = 0;
};

// One entry of a survey index.
struct SurveyIdxRec {
  std::string Name;
  std::string Type;
};

// [Kalmor Info] folders.
extern std::string gDataDrive;     // Data_drive
extern std::string gCalibPath;     // Calib_path
extern std::string gCoordPath;     // Coord_path
extern std::string gInitPath;      // Init_path
extern std::string gParamPath;     // Param_path
extern std::string gTempPath;      // Temp_path
extern std::string gWorkPath;      // Work_path
extern std::string gDownloadPath;  // Download_path

extern int16_t gPathType;       // 1: folders chosen in the data tree; 2: in the folder dialog
extern bool gIniError;          // the paths of kd_kalmor.ini are not usable
extern bool gPrinterPresent;    // at least one printer is installed

// The data-tree model: entries 1..gTreeModelCount.
extern std::vector<PthRec> gTreeModel;
extern int gTreeModelCount;
