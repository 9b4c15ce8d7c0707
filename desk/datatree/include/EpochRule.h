// Which epoch folders hold survey data: the upload names a survey's index
// after its SRV folder and the reduction takes only SRV folders, so an epoch
// of another name is one no survey can be uploaded into or reduced from.
// The epoch lists' editor refuses such a name, and the upload refuses such a
// folder, with the same words.
#pragma once

#include <string>

namespace epochrule {

// True when an epoch code (a folder name) begins with SRV, in any case.
bool HoldsSurveyData(const std::string& code);

// The rule and its consequence, one sentence without its full stop.
std::string Rule();

} // namespace epochrule
