#include "QtFeedback.h"

#include "kalmor/ui.h"

QtFeedback::QtFeedback(std::string title) : title_(std::move(title)) {}

void QtFeedback::message(const char* text)
{
    // The libraries frame many messages with line breaks meant for a
    // console; a box shows the text without them.
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of("\r\n");
    if (first == std::string::npos)
        return;
    s = s.substr(first, s.find_last_not_of("\r\n") - first + 1);
    plat::ui().msgBox(s, title_, plat::Buttons::OK, plat::Icon::Information);
}

int QtFeedback::question(const char* question, const char* title)
{
    const plat::Answer a = plat::ui().msgBox(question ? question : "", title ? title : "",
                                             plat::Buttons::YesNo, plat::Icon::Question);
    return a == plat::Answer::Yes ? 1 : 0;
}
