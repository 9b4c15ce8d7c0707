#include "vetch/control.h"

#include "formats/exchange.h"

#include <algorithm>
#include <optional>

namespace vetch {

namespace {

bool startsWith(const std::string& line, const char* key)
{
    return line.rfind(key, 0) == 0;
}

bool isComment(const std::string& line) { return !line.empty() && line[0] == '!'; }

// The significant lines of the second pass, one after the other.
// The report's conversion line without its leading blank.
std::string noteText(const std::string& reportLine)
{
    const std::size_t first = reportLine.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : reportLine.substr(first);
}

class Lines {
public:
    Lines(const std::vector<std::string>& lines, const LineSink& report, std::vector<LineNote>* notes)
        : lines_(lines), report_(report), notes_(notes)
    {
    }

    // Where a word of the current line that is no number is told: the
    // report, and the notes with the line's number.
    LineSink convert() const
    {
        return [this](const std::string& l) {
            report_(l);
            if (notes_ && !refused_)
                notes_->push_back({static_cast<int>(pos_), noteText(l), false, false});
        };
    }

    // A name of the current line too long to be a point's.
    void longName(const std::string& word) const
    {
        const std::string why = exchange::nameRefusal(word, kNameLength);
        if (!why.empty() && notes_ && !refused_)
            notes_->push_back({static_cast<int>(pos_), why, false, true});
    }

    // The next line that is no comment and has a word; nullopt at the end.
    // Before the first one, SEPARATOR and ITERATION lines are skipped too.
    bool next()
    {
        while (pos_ < lines_.size()) {
            text_ = fixedLine(lines_[pos_++]);
            if (isComment(text_))
                continue;
            // A line refused whole is told once, for itself: what is read
            // of it is cut, and a cut word's fault would be none of the
            // file's. Every line the first pass reads comes by here too.
            const std::string why = lineRefusal(lines_[pos_ - 1]);
            refused_ = !why.empty();
            if (refused_ && notes_)
                notes_->push_back({static_cast<int>(pos_), why, false, true});
            if (first_ && (startsWith(text_, "SEPARATOR") || startsWith(text_, "ITERATION")))
                continue;
            words_ = cut(text_, ' ', kMaxWords, report_);
            if (words_.empty())
                continue;
            first_ = false;
            return true;
        }
        return false;
    }

    const std::string& text() const { return text_; }
    const std::vector<std::string>& words() const { return words_; }
    std::string word(std::size_t i) const { return i < words_.size() ? words_[i] : std::string(); }

private:
    const std::vector<std::string>& lines_;
    const LineSink& report_;
    std::vector<LineNote>* notes_;
    std::size_t pos_ = 0;   // the current line's number (from 1)
    bool first_ = true;
    bool refused_ = false;   // the current line goes on past the characters read
    std::string text_;
    std::vector<std::string> words_;
};

void faultyConstraints(Settings& s, const LineSink& report)
{
    report("");
    report("");
    report(" check the entry of the constraints");
    s.codc = "ERR ";
}

// The explicit constraint blocks; false when they are faulty (then ERR).
bool readExplicit(Lines& in, Settings& s, const LineSink& report)
{
    for (int c = 0; c < s.d; ++c) {
        if (!in.next() || in.words().size() < 2)
            return false;
        s.pz[c] = wexp(in.word(0), in.convert());
        const int coefficients = chint(in.word(1), in.convert());
        if (in.words().size() >= 3)
            s.z[c] = chreal(in.word(2), in.convert());
        int read = 0;
        do {
            if (!in.next())
                return false;
            const auto& w = in.words();
            for (std::size_t i = 0; i + 1 < w.size(); i += 2) {
                const int j = chint(w[i], in.convert());
                if (j < 1 || j > 9)
                    return false;
                s.ctrans[c][j - 1] = chreal(w[i + 1], in.convert());
            }
            read += static_cast<int>(w.size() / 2);
        } while (read < coefficients);
    }
    return true;
}

void convertSigmas(Settings& s)
{
    s.fix = s.fix * s.fix / s.flt / s.flt;
    s.unk = s.unk * s.unk / s.flt / s.flt;
    for (int c = 0; c < s.d; ++c)
        s.pz[c] = s.flt * s.flt / s.pz[c];
    s.flt = 1.0;
}

int findCommon(const CommonPoints& common, const std::string& word)
{
    if (word.size() > static_cast<std::size_t>(kNameLength))
        return -1;
    const std::string name = name8(word);
    for (int p = 0; p < common.count(); ++p)
        if (common.names[p] == name)
            return p;
    return -1;
}

} // namespace

void firstPass(const std::vector<std::string>& lines, Settings& s, const LineSink& report, std::vector<LineNote>* notes)
{
    std::size_t pos = 0;
    auto nextLine = [&]() -> std::optional<std::string> {
        while (pos < lines.size()) {
            std::string l = fixedLine(lines[pos++]);
            if (!isComment(l))
                return l;
        }
        return std::nullopt;
    };
    auto line = nextLine();
    if (!line)
        return;
    if (startsWith(*line, "SEPARATOR")) {
        const std::size_t quote = line->find('\'');
        if (quote != std::string::npos)
            s.sep = quote + 1 < line->size() ? (*line)[quote + 1] : ' ';
        line = nextLine();
        if (!line)
            return;
    }
    if (startsWith(*line, "ITERATION")) {
        const auto words = cut(*line, s.sep, kMaxWords, report);
        const LineSink convert = [&](const std::string& l) {
            report(l);
            // A line refused whole is told for itself by the second pass.
            if (notes && lineRefusal(lines[pos - 1]).empty())
                notes->push_back({static_cast<int>(pos), noteText(l), false, false});
        };
        if (words.size() > 2)
            s.itermax = chint(words[2], convert);
    }
}

namespace {

// The CONSTRAINTS line and the explicit constraints it announces; haveLine
// tells whether a line follows. False when the reading stops there.
bool readConstraints(Lines& in, Settings& s, const LineSink& report, bool& haveLine)
{
    haveLine = true;
    if (!startsWith(in.text(), "CONSTRAINTS")) {
        report(" no constraint on the unknowns");
        s.d = 0;
        return true;
    }
    std::string code = in.words().size() < 3 ? "NO" : in.word(2).substr(0, 4);
    code.resize(4, ' ');
    if (code == "NO  ") {
        s.d = 0;
        report(" no constraint on the unknowns");
        s.codc = code;
    } else if (code == "DEF1" || code == "DEF2") {
        s.codc = "1SCA";
        if (code == "DEF1") {
            report(" m1=m2=m3 imposed");
            s.d = 2;
            s.ctrans[0][6] = 1;
            s.ctrans[0][7] = -1;
            s.ctrans[1][7] = 1;
            s.ctrans[1][8] = -1;
        } else {
            report(" m1=m2=m3=1 imposed");
            s.d = 3;
            for (int c = 0; c < 3; ++c) {
                s.ctrans[c][6 + c] = 1;
                s.z[c] = 1;
            }
        }
        if (in.words().size() >= 4)
            s.weiz = wexp(in.word(3), in.convert());
        for (int c = 0; c < s.d; ++c)
            s.pz[c] = s.weiz;
    } else if (code == "EXP ") {
        s.codc = code;
        if (in.words().size() < 4) {
            faultyConstraints(s, report);
            return false;
        }
        s.d = chint(in.word(3), in.convert());
        if (s.d > kMaxConstraints) {
            report(" number of constraints limited to " + fmtI(kMaxConstraints, 4));
            s.codc = "ERR ";
            s.d = 0;
            return false;
        }
        if (s.d < 0) {
            s.d = 0;
            faultyConstraints(s, report);
            return false;
        }
        report(fmtI(s.d, 3) + " constraints on the unknowns");
        if (!readExplicit(in, s, report)) {
            faultyConstraints(s, report);
            return false;
        }
    } else {
        // Stopping without a word would leave the user guessing.
        report(" unknown constraint code: " + code);
        s.codc = "ERR ";
        return false;
    }
    haveLine = in.next();
    return true;
}

// The FILEn_FLAG sections: each system's default class, then the points'
// own classes up to the other system's section.
void readClasses(Lines& in, bool haveLine, CommonPoints& common, const Settings& s)
{
    while (haveLine) {
        const std::string key = in.word(0);
        if (key != "FILE1_FLAG" && key != "FILE2_FLAG")
            return;
        const char system = in.text()[4];
        if (system != '1' && system != '2')
            return;
        const std::string code = in.words().size() < 3 ? "0" : in.word(2);
        const bool isX = system == '2';
        std::vector<double>& cof = isX ? common.eqx : common.equ;
        if (code == "0") {
            for (std::size_t i = 0; i < cof.size(); ++i) {
                cof[i] = isX ? s.fix : s.flt;
                if (isX)
                    common.fixedX[i / 3][i % 3] = true;
            }
        } else if (code == "2" && isX) {
            for (double& q : cof)
                q = s.flt;
        } else if (code != "1") {
            return;
        }
        const std::string other = isX ? "FILE1_FLAG" : "FILE2_FLAG";
        auto& marks = isX ? common.fixedX : common.fixedU;
        while ((haveLine = in.next()) && in.word(0) != other) {
            in.longName(in.word(0));
            const int p = findCommon(common, in.word(0));
            if (p < 0)
                continue;
            for (int k = 0; k < 3; ++k) {
                const std::string cls = in.word(1 + k);
                if (cls == "FIX") {
                    cof[3 * p + k] = s.fix;
                    marks[p][k] = true;
                } else if (cls == "FLT") {
                    cof[3 * p + k] = s.flt;
                } else if (cls == "UNK") {
                    cof[3 * p + k] = s.unk;
                }
            }
        }
    }
}

} // namespace

void lecpar(const std::vector<std::string>& lines, CommonPoints& common, Settings& s, const LineSink& report,
            std::vector<LineNote>* notes)
{
    Lines in(lines, report, notes);
    if (!in.next())
        return;
    bool haveLine = true;
    if (!readConstraints(in, s, report, haveLine))
        return;

    // Sigma section.
    while (haveLine) {
        const std::string& w = in.word(0);
        if (w != "FIX" && w != "FLT" && w != "UNK")
            break;
        if (in.words().size() >= 3) {
            const double v = chreal(in.word(2), in.convert());
            (w == "FIX" ? s.fix : w == "FLT" ? s.flt : s.unk) = v;
        }
        haveLine = in.next();
    }
    convertSigmas(s);
    readClasses(in, haveLine, common, s);
}

std::vector<LineNote> controlFaults(const std::vector<std::string>& lines)
{
    std::vector<LineNote> notes;
    Settings s;
    CommonPoints none;
    const LineSink quiet = [](const std::string&) {};
    firstPass(lines, s, quiet, &notes);
    lecpar(lines, none, s, quiet, &notes);
    // The second pass names the first pass's lines refused whole too.
    std::stable_sort(notes.begin(), notes.end(), [](const LineNote& a, const LineNote& b) { return a.line < b.line; });
    return notes;
}

} // namespace vetch
