#include "zemo/commands.h"

#include "zemo/coupling.h"
#include "zemo/simfiles.h"

#include "Feedback.h"
#include "ListingName.h"
#include "kalmor/errors.h"
#include "kalmor/paths.h"
#include "project.h"
#include "runnames.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>

namespace zemo {

std::optional<Tool> ToolOf(int command)
{
    const Command* c = CommandOf(command);
    return c ? c->tool : std::nullopt;
}

std::optional<Tool> ChooseTool(zemoMDIClient& doc, int command, const std::array<Canvas*, 3>& views,
                               bool usableView)
{
    const std::optional<Tool> tool = ToolOf(command);
    if (!tool)
        return std::nullopt;
    // The highlight goes while the selection still says what it was.
    doc.ClearSelect(views);
    doc.selectType = selNothing;
    if (!usableView)
        return std::nullopt;
    doc.gMode = tool->gMode;
    if (tool->measuring)
        doc.SourcesMarked = false;
    return tool;
}

bool* LayoutSwitch(zemoMDIClient& doc, int command)
{
    for (const LayoutSwitchEntry& s : kLayoutSwitches)
        if (s.command == command)
            return &(doc.*s.flag);
    return nullptr;
}

std::optional<bool> ToggleLayout(zemoMDIClient& doc, int command)
{
    bool* flag = LayoutSwitch(doc, command);
    if (!flag)
        return std::nullopt;
    *flag = !*flag;
    doc.bFileDirty = true;
    return *flag;
}

std::optional<bool> ToggleBar(zemoMDIClient& doc, int command)
{
    bool* flag = command == cmTools ? &doc.bTools : command == cmStatus ? &doc.bStatus : nullptr;
    if (!flag)
        return std::nullopt;
    *flag = !*flag;
    return *flag;
}

bool AfterDialog(zemoMDIClient& doc, int command, bool ok, const ScreenMetrics& screen)
{
    if (!ok)
        return false;
    switch (command) {
    case cmDisplay:
        doc.SetScaleFactors(screen);
        doc.SetWindowParms();
        doc.ProcessSimData();
        doc.bFileDirty = true;
        return true;
    case cmStdDevs:
    case cmAdjustment:
        doc.bFileDirty = true;
        return false;
    default:
        return false;
    }
}

void CutSelection(zemoMDIClient& doc)
{
    // Every entry to the target goes (entry index -1); a stale index removes
    // nothing.
    const int s = doc.station, t = doc.target;
    switch (doc.selectType) {
    case selTheo:
        if (doc.liveTheo(doc.index))
            doc.DelTheo(doc.index);
        break;
    case selPoint:
        if (doc.livePoint(doc.index))
            doc.DelPoint(doc.index);
        break;
    case selSBar:
        if (doc.liveSBar(doc.index))
            doc.DelSBar(doc.index);
        break;
    case selCollimate:
        if (doc.liveTheo(doc.stationA) && doc.liveTheo(doc.stationB)) {
            zemoMDIClient::DelCollimate(doc.theoList[std::size_t(doc.stationA)].thList, doc.stationB, -1);
            zemoMDIClient::DelCollimate(doc.theoList[std::size_t(doc.stationB)].thList, doc.stationA, -1);
        }
        break;
    case selPtDirect:
        if (doc.liveTheo(s))
            zemoMDIClient::DelPtDirect(doc.theoList[std::size_t(s)].ptList, t, -1);
        break;
    case selSBDirect:
        if (doc.liveTheo(s))
            zemoMDIClient::DelSBDirect(doc.theoList[std::size_t(s)].sbList, t, -1);
        break;
    case selDistance:
        if (doc.liveTheo(s))
            zemoMDIClient::DelDistance(doc.theoList[std::size_t(s)].dsList, t, -1);
        break;
    case selPtDistance:
        doc.DelPtDistance(doc.targetA, doc.targetB, -1);
        break;
    case selHeight:
        if (doc.liveTheo(s))
            zemoMDIClient::DelHeight(doc.theoList[std::size_t(s)].hdList, t, -1);
        break;
    case selPtHeight:
        doc.DelPtHeight(doc.targetA, doc.targetB, -1);
        break;
    default:
        break;
    }
    doc.bFileDirty = true;
}

bool CutEnabled(const zemoMDIClient& doc)
{
    return doc.selectType != selNothing;
}

namespace {

const COMMON* theo(const zemoMDIClient& doc, int i)
{
    return doc.liveTheo(i) ? &doc.theoList[std::size_t(i)] : nullptr;
}
const COMMON* point(const zemoMDIClient& doc, int i)
{
    return doc.livePoint(i) ? &doc.pointList[std::size_t(i)] : nullptr;
}
const COMMON* sbar(const zemoMDIClient& doc, int i)
{
    return doc.liveSBar(i) ? &doc.sbarList[std::size_t(i)] : nullptr;
}

} // namespace

StatusShow StatBarSelect(const zemoMDIClient& doc, bool dragging)
{
    StatusShow show;
    char text[128];
    const COMMON* object = nullptr;
    int cel = 0;
    switch (doc.selectType) {
    case selTheo: object = theo(doc, doc.index), cel = 0; break;
    case selPoint: object = point(doc, doc.index), cel = 1; break;
    case selSBar: object = sbar(doc, doc.index), cel = 2; break;
    default: break;
    }
    if (object) {
        std::snprintf(text, sizeof text, "     %10s   ( %8.3lf, %8.3lf, %8.3lf )", object->name, object->xReal,
                      object->yReal, object->zReal);
        show.message = text;
        if (!dragging)
            show.cel = cel;
        return show;
    }
    const COMMON *a = nullptr, *b = nullptr;
    switch (doc.selectType) {
    case selCollimate: a = theo(doc, doc.stationA), b = theo(doc, doc.stationB), cel = 3; break;
    case selPtDirect: a = theo(doc, doc.station), b = point(doc, doc.target), cel = 4; break;
    case selSBDirect: a = theo(doc, doc.station), b = sbar(doc, doc.target), cel = 4; break;
    case selDistance: a = theo(doc, doc.station), b = point(doc, doc.target), cel = 5; break;
    case selPtDistance: a = point(doc, doc.targetA), b = point(doc, doc.targetB), cel = 5; break;
    case selHeight: a = theo(doc, doc.station), b = point(doc, doc.target), cel = 6; break;
    case selPtHeight: a = point(doc, doc.targetA), b = point(doc, doc.targetB), cel = 6; break;
    default: return show;   // nothing selected: nothing written
    }
    if (!a || !b)
        return show;
    std::snprintf(text, sizeof text, "          %-8s  --  %-8s", a->name, b->name);
    show.message = text;
    show.cel = cel;
    return show;
}

StatusShow StatBarMessage(zemoMDIClient& doc, const std::string& text)
{
    doc.selectType = selNothing;
    StatusShow show;
    show.message = text;
    show.cel = celNothing;
    return show;
}

StatusShow StatBarDebug(const std::string& text)
{
    StatusShow show;
    show.box = text;
    return show;
}

LumpChart LumpChartOf(const result& r, const std::string& openName)
{
    LumpChart chart;
    const int n = r.nlumptrans;
    const double* sd[7] = {r.lsdt1, r.lsdt2, r.lsdt3, r.lsdr1, r.lsdr2, r.lsdr3, r.lsdm};
    auto at = [&](int s, int i) { return sd[s] ? sd[s][i] : 0.0; };
    double largest[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        char label[64];
        std::snprintf(label, sizeof label, "L%d T%d-%d", r.lindx ? r.lindx[i] : 0, r.ltime ? r.ltime[i] : 0,
                      r.lref ? r.lref[i] : 0);
        chart.labels.emplace_back(label);
        for (int s = 0; s < 7; ++s) {
            double& m = largest[s < 3 ? 0 : s < 6 ? 1 : 2];
            if (at(s, i) > m)
                m = at(s, i);
        }
    }
    char title[96];
    std::snprintf(title, sizeof title, "%.1le,%.1le,%.1le", largest[0], largest[1], largest[2]);
    chart.titles[0] = "t1,t2,t3,r1,r2,r3,k";
    chart.titles[1] = title;
    chart.titles[3] = openName;
    for (double& m : largest)
        if (!(m > 0.0))
            m = 1.0;
    for (int s = 0; s < 7; ++s)
        for (int i = 0; i < n; ++i)
            chart.series[std::size_t(s)].push_back(static_cast<float>(at(s, i) / largest[s < 3 ? 0 : s < 6 ? 1 : 2]));
    return chart;
}

int RotatePlus(int angle)
{
    angle += 45;
    return angle >= 360 ? angle - 360 : angle;
}

int RotateMinus(int angle)
{
    angle -= 45;
    return angle < 0 ? angle + 360 : angle;
}

void Simulate(zemoMDIClient& doc, CalculateWindow& w)
{
    w.hourglass(true);
    doc.SimulateObservations();
    w.hourglass(false);
}

namespace {

// The adjustment's sink during Calculate: a message is progress in the
// window, not a box to click away; the handler installed before still hears
// it (a log, a test).
class RunSink : public FeedbackHandler {
public:
    explicit RunSink(CalculateWindow& w) : w_(w), outer_(feedbackHandler()) {}

    void message(const char* text) override
    {
        if (outer_)
            outer_->message(text);
        // The libraries frame messages with line breaks meant for a console.
        std::string s = text ? text : "";
        const size_t first = s.find_first_not_of("\r\n ");
        if (first == std::string::npos)
            return;
        s = s.substr(first, s.find_last_not_of("\r\n ") - first + 1);
        said.push_back(s);
        w_.progress(s);
    }
    int question(const char* question, const char* title) override
    {
        return w_.ask(question ? question : "", title ? title : "") ? 1 : 0;
    }

    std::vector<std::string> said;

private:
    CalculateWindow& w_;
    FeedbackHandler* outer_;
};

} // namespace

std::string RunFailureText(const std::vector<std::string>& said, int code)
{
    constexpr std::size_t kShown = 8;
    std::string text;
    for (std::size_t i = said.size() > kShown ? said.size() - kShown : 0; i < said.size(); ++i)
        text += said[i] + "\r\n";
    return text + "Tarn returns " + std::to_string(code);
}

namespace {

// The run reads the project and its connection pointer; the listing it
// writes must replace neither (a project saved as NET.out, or linked to that
// name). The refusal in the run driver's words, or "".
std::string ListingRefusal(const zemoMDIClient& doc, const std::string& native)
{
    const std::string listing = runname(native.c_str(), ".out");
    const std::string con = runname(native.c_str(), ".con");
    const std::string replaced = replacedInput(listing, {native, con});
    if (replaced.empty())
        return {};
    const std::string shown = replaced == native ? doc.OpenName : ChangeFileExt(doc.OpenName, ".con");
    return replacesInputMessage("listing", ChangeFileExt(doc.OpenName, ".out"), shown);
}

std::string NativeName(const std::string& path)
{
    try {
        return plat::toNative(path);
    } catch (const std::exception&) {
        return {};
    }
}

// A run that failed leaves no ellipses of an earlier run (of another
// geometry, perhaps another network) to be read as its own.
void ForgetEllipses(zemoMDIClient& doc)
{
    const auto clear = [](COMMON& rec) {
        for (int v = 0; v < 3; ++v)
            rec.A[v] = rec.B[v] = rec.phi[v] = 0.0;
    };
    for (THEODOLITE& t : doc.theoList)
        clear(t);
    for (OBJECTPOINT& p : doc.pointList)
        clear(p);
    for (SCALEBAR& b : doc.sbarList)
        clear(b);
    doc.bValEllip = false;
}

} // namespace

std::optional<int> Calculate(zemoMDIClient& doc, CalculateWindow& w)
{
    // Paths of any length the file system takes.
    if (const std::string native = NativeName(doc.OpenName); !native.empty() && !plat::nativePathFits(native)) {
        w.refusePath(doc.OpenName);
        return std::nullopt;
    }
    // Before anything is written, the autosave included.
    if (const std::string native = NativeName(doc.OpenName); !native.empty()) {
        if (const std::string refusal = ListingRefusal(doc, native); !refusal.empty()) {
            w.refuseOutput(refusal);
            return std::nullopt;
        }
    }
    w.hourglass(true);
    doc.SimulateObservations();
    doc.fileBuffer.clear();
    doc.maxLines = 0;
    doc.bValFile = false;
    w.closeChart();
    if (doc.bAutosave && doc.bFileDirty)
        w.save();

    const std::string native = NativeName(doc.OpenName);
    if (native.empty() || !plat::nativePathFits(native)) {
        w.hourglass(false);
        w.refusePath(doc.OpenName);
        return std::nullopt;
    }
    // The save may have named the project only now.
    if (const std::string refusal = ListingRefusal(doc, native); !refusal.empty()) {
        w.hourglass(false);
        w.refuseOutput(refusal);
        return std::nullopt;
    }
    // The sink takes its handler when it is made, and outlives the project.
    RunSink heard(w);
    ScopedFeedbackHandler scope(&heard);
    Feedback sink;
    std::unique_ptr<project> run(new (std::nothrow) project(&sink, native.c_str()));
    if (!run) {
        w.hourglass(false);
        return std::nullopt;
    }
    const int code = wsimtarn(doc, *run);
    w.hourglass(false);
    char text[80];
    if (code == 0)
        std::snprintf(text, sizeof text, "Tarn returns %d", code);
    else
        std::snprintf(text, sizeof text, "Tarn returns %d: not calculated, no ellipses", code);
    w.status(StatBarMessage(doc, text));
    if (code == 0 && run->runresults) {
        TakeEllipses(doc, *run);
        // The chart takes its data now: the results go with the project.
        if (run->runresults->nlumptrans != 0)
            w.openChart(LumpChartOf(*run->runresults, doc.OpenName));
    }
    // Only this run's listing is shown: one that failed before it opened its
    // own would otherwise show an earlier run's under the new name.
    const bool listingWritten = run->fout != nullptr;
    // The listing is complete once the project is gone.
    run.reset();
    // Its "File:" line names it as the main program's runner's does. Where
    // the listing cannot be rewritten (a link planted in a shared folder)
    // the line stays as the run wrote it; the run's results stand.
    if (listingWritten) {
        try {
            listingname::NameListingFile(runname(native.c_str(), ".out"));
        } catch (const plat::RtError&) {
        }
    }
    if (code == 0) {
        doc.bValEllip = true;
        w.enableEllipses(true);
    } else {
        ForgetEllipses(doc);
        w.enableEllipses(false);
    }
    w.redraw();
    // Read back under the name the run wrote it: a listing of an earlier run
    // whose name differs only in case (NET.OUT beside NET.out) would
    // otherwise stand in for it.
    doc.bValFile = listingWritten && LoadOutput(doc, runname(native.c_str(), ".out"));
    w.listingLoaded();
    // Told once the views and the listing are this run's: behind the box
    // nothing of an earlier run is left to be read as its result.
    if (code != 0)
        w.runFailed(RunFailureText(heard.said, code));
    return code;
}

} // namespace zemo
