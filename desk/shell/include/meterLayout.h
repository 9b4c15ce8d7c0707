// The progress dialogs (frmMoveMeter, frmCopyMeter, frmDeleteMeter,
// frmSearch) apart from their widgets: which objects each kind has, where
// they go, and the load handler.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace desk {

enum class MeterKind { Move, Copy, Delete, Search };

struct MeterSize {
    int width = 0, height = 0;
    bool operator==(const MeterSize&) const = default;
};

struct MeterRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const MeterRect&) const = default;
};

// The object names of a kind; `bar` is "" for the search, which has none.
struct MeterNames {
    const char* form;
    const char* animation;
    const char* bar;
};
MeterNames MeterObjects(MeterKind kind);

// Margin and line height in pixels; set from the form's font.
struct MeterMetrics {
    int margin = 5;
    int lineHeight = 0;
};
// `fontHeight`: the line spacing of the form's font.
MeterMetrics SetMetrics(int fontHeight);

// One label: its object name, the text it is given (`keepText`: it keeps
// what the running task showed) and where it goes.
struct MeterLabel {
    std::string name;
    std::string text;
    bool keepText = false;
    MeterRect rect;
    bool operator==(const MeterLabel&) const = default;
};

struct MeterLayout {
    std::string caption;
    MeterRect animation;
    std::vector<MeterLabel> labels;
    MeterRect bar;        // empty for the search
    MeterSize size;       // the form's fixed inner size
};

// A title label is as large as its text; `titleSize` measures it.
using MeterMeasure = std::function<MeterSize(const std::string& name, const std::string& text)>;

// The animation stands in the corner at its picture's size (80 x 50 when
// there is no picture); the rows below it are as wide as the animation.
MeterLayout LayoutMeter(MeterKind kind, const MeterMetrics& m, MeterSize picture,
                        const MeterMeasure& titleSize);

// The widget side of the form.
class MeterFormHost {
public:
    virtual ~MeterFormHost() = default;
    virtual int fontHeight() = 0;
    // The picture's size, or 0 x 0 when it cannot be read.
    virtual MeterSize pictureSize(const std::string& picture) = 0;
    virtual MeterSize titleSize(const std::string& name, const std::string& text) = 0;
    virtual void applyLayout(const MeterLayout& layout) = 0;
    virtual void showPicture(const std::string& picture) = 0;
};

// The load handler: metrics, the kind's clip (the data type's for move and
// copy), layout, picture. Errors go to the error routine under
// "<form>-LoadForm" / "<form>-Init"; leaving either leaves the form at its
// designed size. Returns whether the form was laid out; `picture` is what
// the animation shows.
bool LoadMeterForm(MeterKind kind, const std::string& dataType, MeterFormHost& host,
                   std::string& picture);

} // namespace desk
