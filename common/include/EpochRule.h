// Which epoch folders hold survey data: the upload names a survey's index
// after its SRV folder and the reduction takes only SRV folders, so an epoch
// of another name is one no survey can be uploaded into or reduced from.
// The epoch lists' editor refuses such a name, and the upload and a folder
// chosen by hand for a reduction refuse such a folder, with the same words.
#pragma once

#include <string>

namespace epochrule {

// True when an epoch code (a folder name) begins with SRV, in any case.
bool HoldsSurveyData(const std::string& code);

// True when a folder (drive form, its closing "\" or not) is an epoch that
// holds survey data: its own name, the last of the path, begins with SRV.
// Folders above it do not count, so no folder under an SRV folder is one.
bool FolderHoldsSurveyData(const std::string& folder);

// The rule and its consequence, one sentence without its full stop.
std::string Rule();

// A folder chosen by hand for a reduction is an epoch's SRV folder; another
// is refused with the rule ("Incomplete Selection") before a survey index
// could be offered or made in it. True when the folder may be reduced.
bool ReductionFolderAccepted(const std::string& folder);

} // namespace epochrule
