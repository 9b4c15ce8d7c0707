/*
 * Tests show_edit, which writes a summary of a project's edit structures to its fout stream. The
 * fixture fills two stations and one target, and listing points fout at a temporary file and reads
 * back all that show_edit wrote. Stations and targets are listed whatever their sel holds. Cameras
 * and images show only when flag_photo is set, and then only the entries whose sel is not zero.
 */
#include "project.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs show_edit into a temporary stream and returns the text.
std::string listing(project& p)
{
    // The temporary file starts empty, so its position after show_edit is the count of bytes
    // written; rewind moves back to the start for the read.
    p.fout = std::tmpfile();
    p.show_edit();
    std::string text(static_cast<std::size_t>(std::ftell(p.fout)), '\0');
    std::rewind(p.fout);
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), p.fout), text.size());
    return text;
}

struct ShowEdit : testing::Test {
    Feedback fb;
    project p{&fb, "net.inp"};
    void SetUp() override
    {
        // show_edit goes through entries 0 to maxsta - 1, so maxsta must match the length of the
        // array allocated for sta.
        p.maxsta = 2;
        p.sta = zeroalloc<edit_sta>(2);
        std::strcpy(p.sta[0].nam, "S1");
        p.sta[0].typ = 2;
        std::strcpy(p.sta[1].nam, "STATION8"); // a full 8-character name
        // A negative sel still shows in the listing, so stations are not filtered by selection.
        p.sta[1].sel = -1;
        p.maxtar = 1;
        p.tar = zeroalloc<edit_tar>(1);
        std::strcpy(p.tar[0].nam, "T1");
    }
};

TEST_F(ShowEdit, ListsEveryStationAndTargetWhateverItsSelection)
{
    // Station 1's typ is never set, and the expected "of type 0" relies on zeroalloc leaving it
    // zero.
    EXPECT_EQ(listing(p), "\nSummary of the Edit structures in project\n"
                          "\nStructure edit_sta\n"
                          "    0   S1      of type 2\n"
                          "    1   STATION8      of type 0\n"
                          "\nStructure edit_tar\n"
                          "    0   T1\n"
                          "\nEnd of Summary of the Edit structures in project\n");
}

TEST_F(ShowEdit, ListsOnlySelectedCamerasAndImages)
{
    // Without flag_photo the whole photogrammetric section is left out.
    p.flag_photo = 1;
    p.maxcam = 2;
    p.cam = zeroalloc<edit_camera>(2);
    // Camera 0 keeps sel 0, so it is absent from the expected listing.
    std::strcpy(p.cam[0].name, "OFF");
    std::strcpy(p.cam[1].name, "CAM1");
    p.cam[1].sel = 1;
    // The focal length is printed with two decimals: 24.125 appears as 24.12.
    p.cam[1].par[0] = 24.125;
    p.cam[1].size_in_pixel[0] = 3000;
    p.cam[1].size_in_pixel[1] = 2000;
    p.cam[1].scale_of_pixel[0] = 0.0078;
    p.cam[1].scale_of_pixel[1] = 0.00781;
    p.maximag = 3;
    p.imag = new edit_image[3]();
    p.imag[0].fileuv = "img0.uv";
    // sel 1 is printed as "in cornered pixel" and sel 2 as "in centered world unit"; image 1, with
    // sel 0, is skipped.
    p.imag[0].sel = 1;
    std::strcpy(p.imag[0].camera, "CAM1");
    std::strcpy(p.imag[0].station, "S1");
    p.imag[1].fileuv = "off.uv";
    p.imag[2].fileuv = "img2.uv";
    p.imag[2].sel = 2;
    std::strcpy(p.imag[2].camera, "CAM1");
    std::strcpy(p.imag[2].station, "STATION8");
    std::string text = listing(p);
    // Only the text from the photogrammetric heading onwards is compared; the station part is
    // checked by the other test.
    std::string tail = text.substr(text.find("\nProject with"));
    EXPECT_EQ(tail, "\nProject with photogrammetric data\n"
                    "\nStructure edit_cam\n"
                    "    1   CAM1\n"
                    "        focal in mm    24.12\n"
                    "        number of pixels  3000  2000\n"
                    "        dimension in mm 0.0078000 0.0078100\n"
                    "\nStructure edit_image\n"
                    "    0   img0.uv  in cornered pixel\n"
                    "        CAM1\n"
                    "        S1\n"
                    "    2   img2.uv  in centered world unit\n"
                    "        CAM1\n"
                    "        STATION8\n"
                    "\nEnd of Summary of the Edit structures in project\n");
}

} // namespace
