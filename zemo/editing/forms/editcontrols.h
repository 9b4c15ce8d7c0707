// The control numbers of the simulator's object and observation dialogs:
// each control's object name, by which the forms build it and window tests
// find it. They share the namespace of the settings dialogs' numbers
// (zemo/settingsdialogs.h).
#pragma once

namespace zemo::ctl {

// Theodolite, Point and Scale Bar Info
constexpr int Name = 681, Abbrev = 515, Pos = 505, Theo = 506, LumpIndex = 707;
// The coordinate rows x, y, z and a theodolite's rotation rows: label, edit,
// and the first of the Fix, Wgt and Unk buttons (StatusButton).
inline constexpr int CoordLabel[3] = {685, 689, 693}, CoordField[3] = {682, 683, 684},
                     CoordStatus[3] = {686, 690, 694};
inline constexpr int RotLabel[3] = {507, 508, 509}, RotField[3] = {510, 511, 512},
                     RotStatus[3] = {697, 700, 703};
enum StatusButton { Fix = 0, Wgt = 1, Unk = 2 };
constexpr int Status(int firstButton, StatusButton b)
{
    return firstButton + b;
}
// The Ellipse... button; the scale bar's has another number.
constexpr int EllipseButton = 513, SBarEllipseButton = 509;
constexpr int Length = 521, SdLength = 522, Azimuth = 523, VertAngle = 524;

// Ellipse Data: the plane's label of row r and its A, B and Phi.
constexpr int PlaneLabel(int r)
{
    return 541 + r;
}
constexpr int EllipseValue(int r, int column)
{
    return 544 + 3 * r + column;
}

// The observation dialogs: the two names, the sigma and epoch edits (the
// "B to A" half of the collimations with their labels), and the lists with
// their Add, Modify and Delete buttons.
constexpr int FirstName = 581, SecondName = 582;
constexpr int HorzStdDev = 571, VertStdDev = 572, DistStdDev = 573, HeightStdDev = 574, Epoch = 706;
constexpr int BHeading = 601, BHorzStdDev = 595, BVertStdDev = 592, BEpoch = 708, BHorzLabel = 594,
              BVertLabel = 593, BEpochLabel = 709;
struct ListIds {
    int list, add, modify, remove;
};
inline constexpr ListIds OneSided{588, 589, 590, 591}, SideA{597, 598, 599, 600}, SideB{602, 603, 604, 605};

// The Add and Modify forms: the type (Direct or Reverse), the horizontal and
// vertical readings (a scale bar's L end, then its R end), or the one value
// of a distance or height.
constexpr int Type = 583, Horizontal = 584, Vertical = 586, HorizontalR = 585, VerticalR = 587, Value = 624;

} // namespace zemo::ctl
