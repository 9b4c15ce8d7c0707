// What the six settings dialogs decide, without a window: the texts their
// controls show, the working values the text-change handlers keep, and what
// OK stores into the document. The forms only mirror these members.
#pragma once

#include "zemo/document.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zemo {

// A field's first 127 characters read whole as the desktop writes numbers
// (plat::numberFieldText: "1,5", "1.500,25" in German, "6 372 508,025" in
// French), ScanInt a whole number: false, and `out` untouched, when they
// are no number (the dialog's OK names such a field: nothing is stored as
// another number, as "%lf" made "1.500,25" 1.5).
bool ScanDouble(const std::string& text, double& out);
bool ScanInt(const std::string& text, int& out);

// "%-<width>.<decimals>lf" and "%-<width>.<decimals>le", locale-free.
std::string FormatFixed(double value, int width, int decimals);
std::string FormatExp(double value, int width, int decimals);

// The help context of a dialog template (the menu command that opens it),
// 0 for an unknown template.
int DialogHelpContext(int templateId);

// "Project Info" (22005).
struct ProjectInfo {
    std::string project, task, date, comment;   // edits 421 .. 424, comment with "\n" lines

    explicit ProjectInfo(const zemoMDIClient& doc);
    // Stores the texts cut to 79, 79, 79 and 499 characters; the comment's
    // lines are stored ended by CR LF, as a multi-line field holds them.
    bool CanClose(zemoMDIClient& doc) const;
};

// "Parameter Info" (22006). Limit edits in the order 441 .. 449.
struct ParameterInfo {
    enum Limit { XMin, XMax, XDef, YMin, YMax, YDef, ZMin, ZMax, ZDef, kLimits };

    int oldUnits = 0, tempUnits = 0, tempAxisType = 0;
    std::array<double, kLimits> temp{};
    std::array<std::string, kLimits> text;   // what the edits show

    explicit ParameterInfo(const zemoMDIClient& doc);
    // Row labels 459, 461, 460 for the axis type chosen.
    std::array<std::string, 3> RowLabels() const;
    void TCoordinates(int axisType);
    // Converts the working limits into `units`; true when the edits show new texts.
    bool TUnits(int units);
    void TLimit(int limit, const std::string& text);
    bool CanClose(zemoMDIClient& doc) const;

private:
    double convTab_[4][4] = {};
    std::array<std::string, 6> letters_;   // "XYZ" then "ZXY", from the document
};

// "Display Info" (22007). Edits in the order of `Field`.
struct DisplayInfo {
    enum Field {
        ObjScale1, ObjScale2, ObjScale3, EllScale, HInterval, VInterval,   // 484 485 486 491 495 498
        GlobalPoint, GlobalPos, GlobalTheo, CurLumpIndex, CurEpochIndex,   // 500 502 501 503 504
        kFields
    };
    static constexpr int kDoubles = GlobalPoint;

    std::array<double, kDoubles> tempDouble{};
    std::array<int, kFields - kDoubles> tempInt{};
    std::array<std::string, kFields> text;
    bool bound = false, hGrid = false, vGrid = false;   // 493, 494, 497
    std::array<std::string, 3> scaleLabels;   // 481 .. 483
    std::string ellLabel;                     // 490
    std::string lengthUnit;                   // 487 .. 489, 496, 499
    std::string ellUnit;                      // 492

    explicit DisplayInfo(const zemoMDIClient& doc);
    // Characters an edit takes (0: no limit).
    static int MaxChars(int field);
    void TextChanged(int field, const std::string& text);
    bool CanClose(zemoMDIClient& doc) const;
};

// "Theodolite Setup" (22008): the two lists with their item data.
struct TheodoliteSetup {
    struct Line {
        std::string text;
        std::uint32_t data = 0;
    };
    static constexpr std::uint32_t kActiveBit = 0x8000;

    std::vector<Line> theos;      // list 721
    std::vector<Line> controls;   // list 582, line 0 "none"
    int sIndex = 0, tIndex = 0;
    int controlSelection = 0;     // the Controls line shown selected
    bool active = false;          // "Active" checked, else "Inactive"
    int dataEntry = 0;            // 0 "Manual", 1 "Auto"

    explicit TheodoliteSetup(const zemoMDIClient& doc);
    void TTheolist(int line);
    void TTarget(int line);
    void TActive();
    void TInactive();
    bool CanClose(zemoMDIClient& doc) const;

    static int SlotOf(std::uint32_t theoData) { return static_cast<int>(theoData >> 16); }
    // The signed 16-bit slot of a Controls line: -1 for "none".
    static int ControlSlot(std::uint32_t controlData)
    {
        return static_cast<std::int16_t>(controlData & 0xFFFF);
    }

private:
    // Per Theodolites line: the text before the status and the one after it.
    std::vector<std::string> heads_, tails_;
    void rebuild(int line, bool isActive, const std::string& tail, int controlLine);
};

// "Standard Deviations" (22010). Edits in the order of `Field`.
struct StandardDeviations {
    enum Field { TheoLoc, PointLoc, TheoRot, SBarLength, HAngle, VAngle, Distance, Height, kFields };

    std::array<std::string, kFields> text;   // 562, 568, 565, 570 .. 574
    bool updateGlobal = false;                // 575

    explicit StandardDeviations(const zemoMDIClient& doc);
    // A field left as it was shown keeps the document's exact sigma (the
    // field may round it, even to zero); an edited one stores its number.
    bool CanClose(zemoMDIClient& doc) const;

private:
    std::array<std::string, kFields> shown_;   // the texts the dialog opened with
};

// "Adjustment Info" (22009).
struct AdjustmentInfo {
    bool ideals = false, recalc = false, autosave = false, lumps = false;   // 661 662 663 667
    std::string iterLimit, dimension;                                     // 664, 666

    explicit AdjustmentInfo(const zemoMDIClient& doc);
    bool CanClose(zemoMDIClient& doc) const;
};

} // namespace zemo
