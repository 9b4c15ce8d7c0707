// The simulator's document: one planned network with its settings, the
// object and connection records, the derived view geometry and the current
// selection. The windows that show it own one of these.
#pragma once

#include "zemo/canvas.h"
#include "zemo/commandids.h"
#include "zemo/records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zemo {

// Length units: index into convTab.
constexpr int kMetres = 0, kMillimetres = 1, kFeet = 2, kInches = 3;

constexpr std::uint32_t kMagicCurrent = 0xE8750110u;

// Selection kinds (`selectType`) and the kind part of a hit-test result.
constexpr int selNothing = 0, selTheo = 1, selPoint = 2, selSBar = 3, selCollimate = 4,
              selPtDirect = 5, selSBDirect = 6, selDistance = 7, selPtDistance = 8,
              selHeight = 9, selPtHeight = 10;
constexpr std::int32_t kNoHit = 0xFFFF;


// Bitmap resources of the object symbols.
constexpr int bmpPoint = 300, bmpSBar = 301, bmpTheo = 302, bmpPointFixed = 304,
              bmpPointFixedSel = 306, bmpPointMask = 307, bmpSBarMask = 308, bmpTheoMask = 309,
              bmpPointSel = 310, bmpSBarSel = 311, bmpTheoSel = 312;

// A key of the settings file: its text, or nothing when the key is missing
// (a key present with an empty value gives an empty text).
using SettingsLookup =
    std::function<std::optional<std::string>(const std::string& section, const std::string& key)>;

// The screen the views are drawn on.
struct ScreenMetrics {
    int widthPixels = 0, heightPixels = 0;
    int widthMm = 0, heightMm = 0;
};

class zemoMDIClient {
public:
    zemoMDIClient();

    // --- Files and project texts
    std::string OpenName = "UNTITLED.SIM";
    std::string ImportName, ExportName;
    std::uint32_t magic = kMagicCurrent;
    int mdiX[4] = {}, mdiY[4] = {}, mdiWidth[4] = {}, mdiHeight[4] = {};
    long mdiFlags[4] = {1, 1, 1, 1};
    std::string Project, Task, Date, Comment;

    // --- View limits (document units)
    double xMin = 0, xMax = 500, xDef = 100;
    double yMin = 0, yMax = 500, yDef = 100;
    double zMin = 0, zMax = 500, zDef = 100;

    // --- Settings
    int orient = 0;
    int axisType = 1;
    int units = kMetres;
    int dataEntry = 0;
    int globalPos = 1, globalTheo = 0, globalPoint = 1, globalSBar = 1;
    int cur_lump_index = 0, cur_epoch_index = 0;
    double defLength = 1.0;

    // --- A-priori standard deviations
    int SDTabEntry = 0;
    double SDTheoLocFix = 12700.0, SDTheoLocApx = 0.1, SDTheoLocUnk = 1e-20;
    double SDTheoRotFix = 12700.0, SDTheoRotApx = 0.1, SDTheoRotUnk = 1e-20;
    double SDPointLocFix = 12700.0, SDPointLocApx = 0.1, SDPointLocUnk = 1e-20;
    double SDSBarLength = 0.0001;
    double hSDAngle = 0.0005, vSDAngle = 0.0005;
    double SDDistance = 0.001, SDHeight = 0.001;

    // --- Object arrays: slots in use (a high-water mark) and live counts.
    // The vectors' sizes are the arrays' memory in records.
    int nNumTheos = 0, nMaxTheos = 0;
    int nNumPoints = 0, nMaxPoints = 0;
    int nNumSBars = 0, nMaxSBars = 0;
    int nNumDists = 0, nMaxDists = 0;
    int nNumHeights = 0, nMaxHeights = 0;
    std::vector<THEODOLITE> theoList;
    std::vector<OBJECTPOINT> pointList;
    std::vector<SCALEBAR> sbarList;
    std::vector<CONNECT4> distList;
    std::vector<CONNECT5> heightList;

    // --- Display settings and derived view geometry
    int hBordSize = 16, vBordSize = 8;   // millimetres
    double objScale1 = 10.0, objScale2 = 10.0, objScale3 = 10.0;   // units per cm
    double ellScale = 0.001;
    double hInterval = 50, vInterval = 50;
    int hBordPix = 0, vBordPix = 0;
    double vObjScale[3] = {}, hObjScale[3] = {};
    double vEllScale = 0, hEllScale = 0;
    double hBase[3] = {};
    int hExtent[3] = {};
    double vBase[3] = {};
    int vExtent[3] = {};

    // --- Interaction state
    int gMode = 1;
    std::int32_t selection = 0;
    int selectType = selNothing;
    int index = -1, station = -1, target = -1;
    int stationA = -1, stationB = -1, targetA = -1, targetB = -1;

    // --- Switches
    bool bTools = true, bStatus = true, bBound = true, bHGrid = false, bVGrid = false;
    bool bObject = true, bName = true, bAbbreviate = false;
    bool bCollimate = false, bDirect = false, bDistance = false, bHeight = false,
         bEllipse = false;
    bool bFileOpen = false, bFileNamed = false, bFileDirty = false;
    bool bIdeals = true, bRecalc = false, bAutosave = false, bValEllip = false,
         bValFile = false;
    bool SourcesMarked = false, bUpdateGlobal = false, bLumps = false;

    // --- Adjustment settings
    int iterLimit = 20;
    int dimension = 3;

    // --- Work areas
    double TrigTable[24] = {};
    double convTab[4][4] = {};
    char label[6] = {'X', 'Y', 'Z', 'Z', 'X', 'Y'};

    // --- The loaded listing of the last calculation, for the text view:
    // `maxLines` lines one after the other, each ended by a NUL byte.
    std::vector<char> fileBuffer;
    int maxLines = 0;
    int lineHeight = 0;   // pixels of one text line, set by the text view
    int winLines = 0;     // lines the text view shows, set by the text view

    // Where the simulation's warnings go (the status bar); may be empty.
    std::function<void(const std::string&)> statusMessage;

    // --- Settings file "zemo.ini", one section each
    void GetDefParmData(const SettingsLookup& ini);
    void GetDefDisplayData(const SettingsLookup& ini);
    void GetDefSetupData(const SettingsLookup& ini);
    void GetDefAdjustData(const SettingsLookup& ini);
    // The four sections in order and the scale-bar length taken from metres
    // into the document's unit, as the document's construction does.
    void ReadSettings(const SettingsLookup& ini);

    // --- Arrays and objects
    bool CreateMemory();
    // Each returns the new object's slot, or -1 when its array cannot grow.
    int NewTheo(const std::string& name, const std::string& abbrev, int pos, int theo, double x,
                double y, double z, double xRot, double yRot, double zRot, int coordStat);
    int NewPoint(const std::string& name, const std::string& abbrev, double x, double y,
                 double z, int coordStat);
    int NewSBar(const std::string& name, const std::string& abbrev, double x, double y,
                double z, double length, double sdLength, int azimuth, int vertAngle);
    void NewCommon(COMMON& rec, const std::string& name, const std::string& abbrev, double x,
                   double y, double z);
    int TheoCheck(const std::string& name) const;
    int PointCheck(const std::string& name) const;
    int SBarCheck(const std::string& name) const;
    void DelTheo(int i);
    void DelPoint(int i);
    void DelSBar(int i);

    // --- Connections from every selected object to `target`; the new lines
    // are drawn in view `view` of `dc` when it is given.
    void NewCollimate(Canvas* dc, int view, int target);
    void NewPtDirect(Canvas* dc, int view, int target);
    void NewSBDirect(Canvas* dc, int view, int target);
    void NewDistance(Canvas* dc, int view, int target);
    void NewHeight(Canvas* dc, int view, int target);
    static bool CheckCollimate(const std::vector<CONNECT1>& list, int target);
    static bool CheckPtDirect(const std::vector<CONNECT1>& list, int target);
    static bool CheckSBDirect(const std::vector<CONNECT2>& list, int target);
    static bool CheckDistance(const std::vector<CONNECT3>& list, int target);
    static bool CheckHeight(const std::vector<CONNECT6>& list, int target);
    bool CheckPtDistance(int a, int b) const;
    bool CheckPtHeight(int a, int b) const;
    // Remove the record at `index`, or with index -1 every record of
    // `target`; each returns the list's new count.
    static int DelCollimate(std::vector<CONNECT1>& list, int target, int index);
    static int DelPtDirect(std::vector<CONNECT1>& list, int target, int index);
    static int DelSBDirect(std::vector<CONNECT2>& list, int target, int index);
    static int DelDistance(std::vector<CONNECT3>& list, int target, int index);
    static int DelHeight(std::vector<CONNECT6>& list, int target, int index);
    // Free the slot `index`, or with index -1 every live record stored as (a, b).
    void DelPtDistance(int a, int b, int index);
    void DelPtHeight(int a, int b, int index);

    // --- Observation simulation
    void CalcAxisOrient();
    void CalcTheoLocation();
    void CalcTheoAngle(int station, int target, double& h, double& v) const;
    void CalcPointAngle(int station, int point, double& h, double& v) const;
    void CalcSBarAngle(int station, int sbar, double half, double azimuth, double vertAngle,
                       double& hL, double& vL, double& hR, double& vR) const;
    void CalcDistance(int station, int point, double& distance) const;
    void CalcPtDistance(int a, int b, double& distance) const;
    void CalcHeight(int station, int point, double& height) const;
    void CalcPtHeight(int a, int b, double& height) const;
    void CalcAllTheoAngles();
    void CalcAllPointAngles();
    void CalcAllSBarAngles();
    void CalcAllDistances();
    void CalcAllHeights();
    bool CalcMeanTheoAngle(int station, int target, double& h, double& v) const;
    bool CalcMeanPointAngle(int station, int point, double& h, double& v) const;
    bool CalcMeanSBarAngle(int station, int sbar, double& hL, double& vL, double& hR,
                           double& vR) const;
    bool CalcMeanDistance(int station, int point, double& distance) const;
    bool CalcMeanHeight(int station, int point, double& height) const;
    bool CalcMeanPtDistance(int a, int b, double& distance) const;
    bool CalcMeanPtHeight(int a, int b, double& height) const;
    void CalcAllMeanTheoAngles();
    void CalcAllMeanPointAngles();
    void CalcAllMeanSBarAngles();
    void CalcAllMeanDistances();
    void CalcAllMeanHeights();
    // Axis directions, initial sightings, then the ideal values or the means
    // of the readings (`bIdeals`): what Update Measurements, Export and
    // Calculate run before they use the observations.
    void SimulateObservations();

    // --- View geometry, symbols, selection and hit testing
    void TrigInit();
    void SetScaleFactors(const ScreenMetrics& screen);
    void SetWindowParms();
    void CalcPixelPos(COMMON& rec) const;
    void ProcessSimData();
    void CheckViewItems(const std::function<void(int item, bool checked)>& check) const;
    // The highlight of the current selection taken off in the views given
    // (none for a view that is missing or minimised).
    void ClearSelect(const std::array<Canvas*, 3>& views);
    std::int32_t HitTest(int x, int y, int view);
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
        friend bool operator==(const Rect&, const Rect&) = default;
    };
    static void CenterRect(int x, int y, int halfWidth, int halfHeight, Rect& rect);
    void DrawTheo(Canvas& dc, int view, const THEODOLITE& rec, bool bitmaps) const;
    void DrawPoint(Canvas& dc, int view, const OBJECTPOINT& rec, bool bitmaps) const;
    void DrawSBar(Canvas& dc, int view, const SCALEBAR& rec, bool bitmaps) const;
    // One connection line of kind `kind` (selCollimate .. selPtHeight) between
    // two objects, beside the others by its kind's one-pixel shift; magenta
    // when highlighted.
    static void DrawConnection(Canvas& dc, int view, int kind, const COMMON& from,
                               const COMMON& to, bool highlighted);
    void DrawTheoNames(Canvas& dc, int view) const;
    void DrawPointNames(Canvas& dc, int view) const;
    void DrawSBarNames(Canvas& dc, int view) const;

    // Slot checks: a valid index of a live object of that kind.
    bool liveTheo(int i) const;
    bool livePoint(int i) const;
    bool liveSBar(int i) const;

private:
    CONNECT1 newSighting(int target) const;
};

// The display switches: the Layout menu item and the document member each
// stands for, in the order their check marks are set.
struct LayoutSwitchEntry {
    int command;
    bool zemoMDIClient::*flag;
};
inline constexpr LayoutSwitchEntry kLayoutSwitches[] = {
    {cmObjects, &zemoMDIClient::bObject},         {cmNames, &zemoMDIClient::bName},
    {cmAbbreviated, &zemoMDIClient::bAbbreviate}, {cmCollimations, &zemoMDIClient::bCollimate},
    {cmDirections, &zemoMDIClient::bDirect},      {cmDistances, &zemoMDIClient::bDistance},
    {cmHeights, &zemoMDIClient::bHeight},         {cmEllipses, &zemoMDIClient::bEllipse},
};

// A text cut to `max` characters into a zero-terminated field.
void CopyBounded(char* field, const std::string& text, int max);
bool SameName(const char* a, const std::string& b);

} // namespace zemo
