/*
 * Edits the coordinate bias rows of BIAS.STR, the file in the init path that holds each survey
 * location's Z, X and Y biases, MSE, angles and origin. Form_Load builds BiasList, and ListLines
 * beside it index for index, from each choice's structure file, adds STDBIAS last, and fills each
 * entry from its row in the file. Display puts one entry into the boxes and keeps their text in
 * shown_; Store moves edited boxes back before another entry is shown or the file is saved.
 * cmdOK_Click checks that the Z bias fits its columns, then WriteBiasFile rewrites the file
 * through BiasFileLines, keeping rows of names no longer listed.
 */
#include "basquilloff.h"

#include "ErrorHandler.h"
#include "WriteNaming.h"
#include "basChoice.h"
#include "basGeneral.h"
#include "basEditor.h"

#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <cmath>
#include <set>
#include <utility>

namespace quilloff {

namespace {

// Written at the head of each file BiasFileLines builds; each line begins with ';', so readers
// skip it as a comment.
const char* const kComments[] = {
    "; ------------------------------------------------------------------------",
    "; COORDINATE BIAS FILE (benchmarks, monunemts, 3-dim & ideal coords only)",
    ";",
    ";   Survey data coordinates are maintained as metric values which may be",
    ";   biased on any coordinate axis.  This file specifies the bias values.",
    ";   A standard entry consists of a survey location name followed by the",
    ";   Z,X & Y bias values for that location.",
    ";",
    ";   If the bias values are constant across all or several locations, a",
    ";   line beginning with \"STDBIAS\" may be used to represent the common",
    ";   values.  In this case, only locations where the bias values differ",
    ";   need be specified.",
    ";",
    ";   If this file does not exist or if a survey location is missing and",
    ";   there is no \"STDBIAS\" entry, the bias values default to zero.  Lines",
    ";   beginning with ';' or ' ' are treated as comments.  Survey location",
    ";   names may be in any order.  Bias values must appear in Z,X & Y order",
    ";   and are in meters.  They may be written as integers or as real values",
    ";   with up to 5 digits following the decimal point.",
    ";",
    "; ------------------------------------------------------------------------",
};

// Begins with a blank, so isComment skips it when the file is read back and no row is taken from
// it.
const char* const kHeader = "              Z-BIAS        X-BIAS        Y-BIAS       MSE         YAW        PITCH    "
                            "    ROLL     MOV NTM ORIGIN";

bool isComment(const std::string& line) { return !line.empty() && (line[0] == ';' || line[0] == ' '); }

// The name is columns 1 to 8, trimmed and upper-cased: "ab12    1.000000 ..." gives "AB12".
std::string lineName(const std::string& line) { return plat::upper(plat::trim(line.substr(0, std::min<size_t>(line.size(), 8)))); }

// InitPath is joined as it stands, so it has to end with its separator.
std::string bias(const std::string& path) { return path + "BIAS.STR"; }

} // namespace

// Returns the key code when its upper-cased character is in Allowed, or is backspace with
// Backspace set, and 0 otherwise; codes outside 1 to 255 are always refused.
int KeyFilter(int KeyAscii, const std::string& Allowed, bool Backspace)
{
    std::string set = plat::upper(Allowed);
    if (Backspace)
        set += '\b';
    if (KeyAscii <= 0 || KeyAscii > 255)
        return 0;
    const char c = plat::upper(std::string(1, static_cast<char>(KeyAscii)))[0];
    return set.find(c) == std::string::npos ? 0 : KeyAscii;
}

// The first non-comment row whose name matches fills rec; later rows with that name are never
// looked at. Fields are read from index 2, after the name, up to n.
bool BiasFromLines(const std::vector<std::string>& lines, const std::string& Name, BiasRec& rec)
{
    for (const std::string& line : lines) {
        if (line.empty() || isComment(line) || lineName(line) != Name)
            continue;
        std::vector<std::string> f;
        const int n = Tokenize(f, line);
        // A matching row with fewer than five fields ends the search as not found, and rec keeps
        // its values.
        if (n < 5)
            return false;
        rec.Z = plat::val(f[2]);
        rec.X = plat::val(f[3]);
        rec.Y = plat::val(f[4]);
        rec.MSE = plat::val(f[5]);
        rec.Yaw = n >= 6 ? plat::val(f[6]) : 0;
        rec.Pitch = n >= 7 ? plat::val(f[7]) : 0;
        rec.Roll = n >= 8 ? plat::val(f[8]) : 0;
        // Missing trailing fields take defaults: angles 0, MOV "R", NTM "1".
        rec.MOV = n >= 9 ? f[9] : "R";
        rec.NTM = n >= 10 ? f[10] : "1";
        rec.Origin.clear();
        // Fields 11 on are joined, each followed by a blank: "Main" "Shaft" gives "Main Shaft ". A
        // row with fewer fields gets the location name plus " Origin" instead.
        for (int i = 11; i <= n; ++i)
            rec.Origin += f[i] + " ";
        if (n < 11)
            rec.Origin = Name + " Origin";
        return true;
    }
    return false;
}

bool ReadBiasFileT(const std::string& InitPath, const std::string& Name, BiasRec& rec)
{
    if (!FileExists(bias(InitPath)))
        return false;
    bool found = false;
    // found is set only when the lambda runs to its end.
    Step("basquilloff-ReadBiasFileT", [&] { found = BiasFromLines(plat::readLines(bias(InitPath)), Name, rec); });
    return found;
}

// Returns the title of the first value, in row order, that is not finite, then "Z-Bias" when the Z
// text is too wide, and an empty string when the row fits.
std::string FieldOutOfColumn(const BiasRec& r)
{
    const std::pair<const char*, double> values[] = {{"Z-Bias", r.Z},     {"X-Bias", r.X}, {"Y-Bias", r.Y},
                                                     {"MSE", r.MSE},      {"Yaw", r.Yaw},  {"Pitch", r.Pitch},
                                                     {"Roll", r.Roll}};
    for (const auto& [title, value] : values)
        if (!std::isfinite(value))
            return title;
    // The Z bias ends at column 22 and may begin at column 9 at the earliest:
    // columns 1 to 8 are the name the readers look for.
    if (plat::fixed(r.Z, 6).size() > 14)
        return "Z-Bias";
    return {};
}

// Six decimals right-aligned in 13 characters: 1.5 shows as "     1.500000".
std::string BoxValue(double value) { return plat::rightAlign(plat::fixed(value, 6), 13); }

std::string BiasRow(const BiasRec& r)
{
    // A value too wide for its column keeps one blank before it.
    std::string line = r.Name;
    PlaceEndingAt(line, 22, plat::fixed(r.Z, 6));
    PlaceEndingAt(line, 36, plat::fixed(r.X, 6));
    PlaceEndingAt(line, 50, plat::fixed(r.Y, 6));
    PlaceEndingAt(line, 63, plat::fixed(r.MSE, 6));
    PlaceEndingAt(line, 75, plat::fixed(r.Yaw, 6));
    PlaceEndingAt(line, 87, plat::fixed(r.Pitch, 6));
    PlaceEndingAt(line, 99, plat::fixed(r.Roll, 6));
    PlaceAt(line, 102, r.MOV);
    PlaceAt(line, 106, r.NTM);
    PlaceAt(line, 109, r.Origin);
    return line;
}

// Comments, header and a blank line come first, then one row per entry with HasEntry in list
// order, then old rows naming none of those entries, then a closing blank line.
std::vector<std::string> BiasFileLines(const std::vector<BiasRec>& list, const std::vector<std::string>& oldLines)
{
    std::vector<std::string> lines(std::begin(kComments), std::end(kComments));
    lines.push_back(kHeader);
    lines.emplace_back();
    std::set<std::string> written;
    for (const BiasRec& r : list)
        if (r.HasEntry) {
            lines.push_back(BiasRow(r));
            written.insert(r.Name);
        }
    // Rows the lists no longer name stay: the retrieval screen reads them.
    for (const std::string& old : oldLines)
        if (!old.empty() && !isComment(old) && !written.count(lineName(old)))
            lines.push_back(old);
    lines.emplace_back();
    return lines;
}

bool WriteBiasFile(const std::string& InitPath, const std::vector<BiasRec>& list)
{
    // True only when the step ends as Done.
    return Step("basquilloff-WriteBiasFile", [&] {
               // The rows kept come from the file written back: a link another
               // user could have planted in its place is refused.
               const plat::FileToRewrite old = plat::readToRewrite(bias(InitPath));
               const std::vector<std::string> lines = BiasFileLines(list, plat::textLines(old.bytes));
               WriteNaming(bias(InitPath), [&] { plat::rewriteFile(bias(InitPath), old, plat::linesText(lines)); });
           }) == StepOutcome::Done;
}

// A choice whose structure file can't be read adds no locations. Form_Load fills BiasList and
// ListLines together, and STDBIAS always comes last, so the list is never empty.
void frmquilloffState::Form_Load(const std::string& Init)
{
    InitPath = Init;
    BiasList.clear();
    ListLines.clear();
    const auto choices = quilllists::ReadChoiceFile(InitPath, "choices.sys", "basquilloff-ReadChoiceFile", false);
    // Every location of every choice: this list has no fixed rows.
    for (const auto& c : choices) {
        quilllists::StructureRec s;
        if (!quilllists::ReadStrFile(s, 3, InitPath, c.Name + ".STR", "basquilloff-ReadStrFile", false))
            continue;
        for (const auto& loc : s.Groups[0]) {
            BiasRec r;
            r.Name = loc.Code;
            BiasList.push_back(r);
            ListLines.push_back(loc.Code + " - " + loc.Text);
        }
    }
    BiasRec std;
    std.Name = "STDBIAS";
    BiasList.push_back(std);
    ListLines.push_back("STDBIAS - Standard Bias");
    std::vector<std::string> lines;
    if (FileExists(bias(InitPath)))
        Step("basquilloff-ReadBiasFileT", [&] { lines = plat::readLines(bias(InitPath)); });
    // With no file the lines stay empty and no entry gets HasEntry. A Leave outcome stops the
    // loop, and later entries keep the defaults.
    for (BiasRec& r : BiasList)
        if (Step("basquilloff-ReadBiasFileT", [&] { r.HasEntry = BiasFromLines(lines, r.Name, r); }) ==
            StepOutcome::Leave)
            break;
    lblLocation = ListLines[0];
    // The snapshot HasChanges compares against.
    loaded_ = BiasList;
    Display(1);
}

// k counts from 1. shown_ keeps the box text so Store can tell boxes the user left alone.
void frmquilloffState::Display(int k)
{
    const BiasRec& r = BiasList[k - 1];
    Shown = k;
    txtBias = {BoxValue(r.Z), BoxValue(r.X), BoxValue(r.Y), BoxValue(r.MSE), r.Origin};
    red = !r.HasEntry;
    shown_ = txtBias;
}

namespace {

constexpr const char* kBoxNames[4] = {"Z-Bias", "X-Bias", "Y-Bias", "MSE"};

// A numeric box's value: its whole text as the desktop writes numbers (an
// empty box reads 0); none when it holds no number.
std::optional<double> boxNumber(const std::string& text)
{
    if (plat::trim(text).empty())
        return 0.0;
    return plat::numberFieldValue(plat::latin1ToUtf8(text));
}

} // namespace

// Returns -1 when the entry was stored or nothing changed. Otherwise it returns the index, 0 to 3,
// of the first box without a number, and nothing is stored.
int frmquilloffState::Store(int k)
{
    // The boxes as shown store nothing: a value with more decimals than a
    // box shows keeps them.
    if (txtBias == shown_)
        return -1;
    std::array<double, 4> values{};
    bool changed = false;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<double> v = boxNumber(txtBias[i]);
        if (!v)
            return static_cast<int>(i);
        values[i] = *v;
        // Only the four numeric boxes count: editing the origin alone gives the entry no row.
        changed = changed || txtBias[i] != shown_[i];
    }
    BiasRec& r = BiasList[k - 1];
    // Once any box differs, all four values are read back from their six-decimal text: a Z of
    // 0.1234567 is stored as 0.123457.
    r.Z = values[0];
    r.X = values[1];
    r.Y = values[2];
    r.MSE = values[3];
    r.Origin = txtBias[4];
    // A value pasted or dropped is saved as one typed: the entry gets its row.
    if (changed)
        r.HasEntry = true;
    return -1;
}

bool frmquilloffState::Refused(int box, const std::string& then)
{
    // -1 from Store means there is nothing to refuse. A refusal shows the box's name, its text and
    // what happens next, and returns true so the caller stops.
    if (box < 0)
        return false;
    plat::ui().msgBox(plat::numberRefusedText(kBoxNames[box], txtBias[static_cast<size_t>(box)], then),
                      plat::kNumberRefusedTitle, plat::Buttons::OK, plat::Icon::Exclamation);
    return true;
}

bool frmquilloffState::lstLocation_Click(int index)
{
    // index counts from 0 in the list, while Display counts from 1.
    if (Refused(Store(Shown), "The entry stays on display."))
        return false;
    lblLocation = ListLines[index];
    Display(index + 1);
    return true;
}

// Returns whether the key is kept. The origin box takes anything. A sign is kept only at the
// start, before no other sign: "-" before "12" gives "-12", but before "-5" it is refused. Any
// kept key, backspace included, gives the entry its row.
bool frmquilloffState::txtBias_KeyPress(int index, const std::string& typed, const std::string& before,
                                        const std::string& after)
{
    if (index == 4)
        return true;
    // Biases may be negative: the sign goes before everything else, once.
    const auto isSign = [](const std::string& t) { return t == "-" || t == "+"; };
    bool kept = false;
    if (isSign(typed))
        kept = before.empty() && (after.empty() || !isSign(after.substr(0, 1)));
    else
        kept = typed == "\b" || plat::numberFieldLetter(typed);
    if (kept)
        BiasList[Shown - 1].HasEntry = true;
    return kept;
}

// A box that holds a number is rewritten in box form: "2.5" becomes "     2.500000" and an empty
// box "     0.000000".
void frmquilloffState::txtBias_LostFocus(int index)
{
    // A box that holds no number keeps its text, for the save to name it.
    if (index < 4)
        if (const std::optional<double> v = boxNumber(txtBias[index]))
            txtBias[index] = BoxValue(*v);
}

// Compares only the fields the boxes can change, along with HasEntry and the list length.
bool frmquilloffState::HasChanges() const
{
    if (txtBias != shown_ || BiasList.size() != loaded_.size())
        return true;
    for (size_t k = 0; k < BiasList.size(); ++k) {
        const BiasRec &a = BiasList[k], &b = loaded_[k];
        if (a.HasEntry != b.HasEntry || a.Z != b.Z || a.X != b.X || a.Y != b.Y || a.MSE != b.MSE ||
            a.Origin != b.Origin)
            return true;
    }
    return false;
}

bool frmquilloffState::cmdOK_Click()
{
    // The boxes on display are stored first, so their values are checked and written too.
    if (Refused(Store(Shown), "Nothing was saved."))
        return false;
    for (size_t k = 0; k < BiasList.size(); ++k) {
        const BiasRec& r = BiasList[k];
        // Entries without a row are not written, so they are not checked.
        const std::string field = r.HasEntry ? FieldOutOfColumn(r) : std::string();
        if (field.empty())
            continue;
        // The first entry that doesn't fit is displayed before the message, so the user sees the
        // value that was refused.
        lblLocation = ListLines[k];
        Display(static_cast<int>(k) + 1);
        plat::ui().msgBox("The " + field + " of " + r.Name +
                              " does not fit its column in BIAS.STR.  Nothing was saved.",
                          "Bias Not Saved", plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    if (!WriteBiasFile(InitPath, BiasList))
        return false;
    plat::ui().msgBox("Update of bias values completed.", "Bias Saved", plat::Buttons::OK);
    return true;
}

} // namespace quilloff
