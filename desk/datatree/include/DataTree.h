// The survey data folders as files: folder listing, the survey index, the
// data-tree files of the Init folder and the tree model built from them, the
// appenders that record new folders, and the empty point-database files of
// a new location. Folders are drive-form paths ending in "\"; lists are
// numbered from 1 with the count returned. Failures go to the error routine
// with "<module>-<procedure>" as the procedures below name it.
#pragma once

#include "deskGlobals.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---- basKalmor: folder and file listing -------------------------------
// Plain files of Folder & Pattern, names upper case; 0 leaves Files as passed.
int GetFiles(std::vector<FileEntry>& Files, const std::string& Folder, const std::string& Pattern);
// Sub-folder names of Folder as the file system gives them; 0 leaves Names as passed.
int GetDirectories(std::vector<std::string>& Names, const std::string& Folder);
// True when Date2/Time2 is at least one second later than Date1/Time1.
// Raises error 13 on a text that is no date or time.
bool CompareFileDates(const std::string& Date1, const std::string& Time1,
                      const std::string& Date2, const std::string& Time2);
// The survey index of Folder (file name only), asking to create one when
// there is none; empty when there is none to use.
std::string GetSurveyIdxName(const std::string& Folder, bool& Created);

// ---- survey index -------------------------------------------------------
void WriteSrvNew(const std::string& Folder, const std::string& IdxName);
// Adds the entry line; false (the error routine has said why) when it was
// not written.
bool UpdateSrvIdx(const std::string& Folder, const std::string& IdxName, const std::string& Field1,
                  const std::string& Field2, const std::string& Field3, const std::string& Field4);
// Recs resized to 0..n with the n entries at 1..n (left as passed for 0);
// -1 when the file does not exist.
int ReadSurveyIdxFile(std::vector<SurveyIdxRec>& Recs, const std::string& Folder,
                          const std::string& IdxName);

// ---- basRead: data-tree files ------------------------------------------
using StructureSlots = std::array<StructureRec, 17>;   // slots 0..16
using HistorySlots = std::array<HisRec, 17>;           // slots 0..16

int ReadChoiceFile(std::vector<ChoiceRec>& Choices, const std::string& Folder,
                       const std::string& FileName);
void ReadStrFile(StructureSlots& Lists, int Index, const std::string& Folder,
                 const std::string& FileName);
void ReadCalibStrFile(StructureSlots& Lists, int Index, const std::string& Folder,
                      const std::string& FileName);
// N: the last folder of gCalibPath, the base name of the calibration list
// N.STR and path file N.PTH in gInitPath. The calibration tree writes them,
// the reduction screen reads its epochs from N.PTH.
std::string CalibListName();
// Sorted in memory: no scratch list is needed.
int ReadPthFile(std::vector<PthRec>& Entries, const std::string& Folder, const std::string& FileName);
void ReadHisFile(HistorySlots& Histories, int Index, const std::string& Folder,
                 const std::string& FileName);
// The data types of kd_datatype.ini; 0 leaves Types as passed.
int ReadIniDataTypes(std::vector<DataTypeRec>& Types);

// ---- basTree: tree model and appenders ---------------------------------
// Callers store the result in gTreeModelCount; 0 leaves Model as passed.
int GetExistingTree(std::vector<PthRec>& Model);
// True when the path line was written.
bool UpdatePthFileAdd(const std::string& Root, const std::string& Location, const std::string& DataType,
                      const std::string& Epoch);
// The lines of several data types in one append: all written, or false.
// `added`, where given, gets the types whose line was written now, not
// already there.
bool UpdatePthFileAdd(const std::string& Root, const std::string& Location, const std::vector<std::string>& DataTypes,
                      const std::string& Epoch, std::vector<std::string>* added = nullptr);
// True when the line was written.
bool UpdateCalibPthFileAdd(const std::string& Root, const std::string& CalibType,
                           const std::string& CalibEpoch);
void UpdateHisFileAdd(const std::string& Root, const std::string& Location, const std::string& DataType,
                      const std::string& Epoch, const std::string& Usage, const std::string& Date);

// ---- basWrite: empty point database of a new location ------------------
void WriteCoordNew(const std::string& Folder, const std::string& Name);
