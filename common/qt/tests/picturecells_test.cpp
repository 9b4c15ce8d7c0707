// The editors' grid pictures, found under the program folder wherever it
// lies, in a folder named in any letters.
#include "PictureCells.h"
#include "QtTestApp.h"

#include "kalmor/paths.h"
#include "kalmor/testpaths.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(common_PictureCells, PicturesOfAProgramFolderNamedInAnyLetters)
{
    char tmpl[] = "/tmp/kalmor_pictures_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path scratch = tmpl;
    ::setenv("KALMOR_WINDIR", (scratch / "win").c_str(), 1);
    plat::reloadDrives();
    // French and German letters Latin-1 holds, Georgian and Cyrillic ones it
    // does not, and a plain name.
    for (const char* name :
         {"G\u00e9od\u00e9sie \u10e5\u10d0\u10e0\u10d7 (\u00df)", "\u0413\u0435\u043e \u10d0", "Geodesie"}) {
        SCOPED_TRACE(name);
        const fs::path folder = scratch / name / "kalmor";
        fs::create_directories(folder / "Programs");
        fs::create_directories(folder / "graphics");
        QImage tick(7, 5, QImage::Format_RGB32);
        tick.fill(Qt::green);
        ASSERT_TRUE(tick.save(QString::fromUtf8((folder / "graphics" / "check.bmp").c_str()), "BMP"));
        // An editor's program folder is Programs\, the pictures beside it.
        plat::setAppPathForTest((folder / "Programs").string());
        const QPixmap shown = picturecells::picture("..\\graphics\\check.bmp");
        plat::setAppPathForTest({});
        EXPECT_EQ(shown.size(), QSize(7, 5));
    }
    // A picture that is not there is a null picture, and the cell stays empty.
    plat::setAppPathForTest((scratch / "Geodesie" / "kalmor" / "Programs").string());
    EXPECT_TRUE(picturecells::picture("..\\graphics\\x.bmp").isNull());
    plat::setAppPathForTest({});
    fs::remove_all(scratch);
}

} // namespace
