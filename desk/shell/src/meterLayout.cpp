/*
 * Lays out the progress dialogs and runs their load handler. MeterObjects gives each kind its
 * object names, and SetMetrics turns the font height into a margin and a line height. LayoutMeter
 * stacks the animation, labels and bar from the top, keeping a running y. LoadMeterForm ties them
 * together: it takes the metrics, opens the clip under "<form>-LoadForm", applies the layout under
 * "<form>-Init" and then shows the picture. Only the host touches widgets.
 */
#include "meterLayout.h"

#include "ErrorHandler.h"
#include "deskShell.h"

namespace desk {

MeterNames MeterObjects(MeterKind kind)
{
    switch (kind) {
    case MeterKind::Move: return {"frmMoveMeter", "aniMoveMeter", "pbrMoveMeter"};
    case MeterKind::Copy: return {"frmCopyMeter", "aniCopyMeter", "prbCopyMeter"};
    case MeterKind::Delete: return {"frmDeleteMeter", "aniDeleteMeter", "prbDeleteMeter"};
    // Search breaks out to the shared return below, so any value not matched by the other cases
    // also gets the search's names.
    case MeterKind::Search: break;
    }
    return {"frmSearch", "aniSearch", ""};
}

MeterMetrics SetMetrics(int fontHeight)
{
    MeterMetrics m;
    m.margin = 5;
    // Line height is 1.5 font heights rounded half up: 13 gives 19.5 + 0.5 = 20, and 14 gives
    // 21.5, truncated to 21.
    m.lineHeight = static_cast<int>(1.5 * fontHeight + 0.5);
    return m;
}

MeterLayout LayoutMeter(MeterKind kind, const MeterMetrics& metrics, MeterSize picture,
                        const MeterMeasure& titleSize)
{
    const int m = metrics.margin, h = metrics.lineHeight;
    // A width or height of zero or less, which the host reports for an unreadable picture, falls
    // back to 80 x 50.
    const MeterSize ani = picture.width > 0 && picture.height > 0 ? picture : MeterSize{80, 50};
    MeterLayout l;
    l.animation = {m, m, ani.width, ani.height};
    // A margin is added on each side and taken off again for rows, so rows match the animation's
    // width: 80 wide with margin 5 gives a 90-wide form and 80-wide rows.
    const int innerWidth = ani.width + 2 * m;
    const int rowWidth = innerWidth - 2 * m;
    // y is the top of the next object; each title, row or bar moves it by its own height plus one
    // margin.
    int y = m + ani.height + m;
    auto title = [&](const char* name, const char* text) {
        const MeterSize s = titleSize(name, text);
        l.labels.push_back({name, text, false, {m, y, s.width, s.height}});
        y += s.height + m;
    };
    auto row = [&](const char* name, const char* text, bool keep) {
        l.labels.push_back({name, text, keep, {m, y, rowWidth, h}});
        y += h + m;
    };
    switch (kind) {
    case MeterKind::Move:
    case MeterKind::Copy:
        l.caption = kind == MeterKind::Copy ? "Uploading File" : "";
        title("lblFromTitle", "From");
        row("lblFrom", "", true);
        title("lblToTitle", "To");
        row("lblTo", "", true);
        break;
    case MeterKind::Delete:
        l.caption = "Deleting 999 Files";
        title("lblDeleteTitle", "Deleting ...");
        row("lblDelete", " ", false);
        break;
    case MeterKind::Search:
        l.caption = "Searching ...";
        // The search label is two lines high and keeps the text the running search set.
        l.labels.push_back({"lblSearch", "", true, {m, y, rowWidth, 2 * h}});
        y += 2 * h + m;
        break;
    }
    if (kind != MeterKind::Search) {
        // Two thirds of a line, in integer division: h = 20 gives 13.
        l.bar = {m, y, rowWidth, 2 * h / 3};
        y += l.bar.height + m;
    }
    // Delete with margin 5, h 20, an 80 x 50 picture and a 15-high title: y goes 60, 80, 105, 123,
    // giving a 90 x 123 form.
    l.size = {innerWidth, y};
    return l;
}

bool LoadMeterForm(MeterKind kind, const std::string& dataType, MeterFormHost& host,
                   std::string& picture)
{
    const std::string form = MeterObjects(kind).form;
    const MeterMetrics m = SetMetrics(host.fontHeight());
    const std::string clip = kind == MeterKind::Delete ? DeleteClip()
                           : kind == MeterKind::Search ? SearchClip()
                                                       : CopyClip(dataType);
    // OpenClip raises for a missing clip; leaving then returns false before any layout. `picture`
    // may come back empty when there is no .gif or .png.
    if (Step(form + "-LoadForm", [&] { picture = OpenClip(clip); }) == StepOutcome::Leave)
        return false;
    const auto titleSize = [&](const std::string& name, const std::string& text) {
        return host.titleSize(name, text);
    };
    bool laidOut = false;
    if (Step(form + "-Init", [&] {
            // An empty picture gives 0 x 0, which LayoutMeter turns into the default size.
            const MeterSize ani = picture.empty() ? MeterSize{} : host.pictureSize(picture);
            host.applyLayout(LayoutMeter(kind, m, ani, titleSize));
            // Set only once applyLayout has returned; an error that Step resumes past leaves it
            // false, and false is returned.
            laidOut = true;
        }) == StepOutcome::Leave)
        return false;
    if (!picture.empty())
        host.showPicture(picture);
    return laidOut;
}

} // namespace desk
