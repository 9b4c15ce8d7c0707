/*
 * Checks that the picture and cursor resources load by id, that the object pictures have the sizes
 * the views place them by, and that QtCanvas draws masked pictures and unfilled rectangles. The
 * pictures are fetched through ZemoPixmap, which gives a null pixmap for an id it does not hold.
 * Each canvas test paints through a QPainter on a white QImage inside an inner block, and reads
 * pixels only after that block ends, when the painter is gone.
 */
#include "QtTestApp.h"
#include "zemocanvas.h"

#include "zemo/applogic.h"
#include "zemo/document.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(Resources, EveryPictureAndCursorIsThere)
{
    // The list starts with the two named resources; the loops below add the rest by number.
    std::vector<int> ids = {zemo::kIconMain, zemo::kStatusStrip};
    for (int id = 300; id <= 313; ++id)
        ids.push_back(id);
    for (int id = 24001; id <= 24015; ++id)
        ids.push_back(id);
    for (int id : {105, 106, 108, 121, 144, 145, 146, 147, 148, 149, 150, 152, 161, 162, 163, 183,
                   184, 185, 189, 190, 2001, 24337})
        ids.push_back(id);
    // Streaming the id into the failure message shows which resource is missing.
    for (int id : ids)
        EXPECT_FALSE(zemo::ZemoPixmap(id).isNull()) << id;
    // An id outside the set must give a null pixmap, so the check above cannot pass for every id
    // by accident.
    EXPECT_TRUE(zemo::ZemoPixmap(99999).isNull());
    // The status strip holds eight square cels.
    EXPECT_EQ(zemo::ZemoPixmap(zemo::kStatusStrip).width(), 8 * zemo::ZemoPixmap(zemo::kStatusStrip).height());
}

// The views place each object's picture by a fixed corner (theodolite at
// h - 7, v - 6; point h - 5, v - 4; scale bar h - 10, v - 4): a picture of
// another size stands off its object.
TEST(Resources, ObjectPicturesHaveTheSizeTheViewsPlaceThemBy)
{
    struct Case {
        int id;
        int width, height;
    };
    // Each picture, its selected form and its mask share one size, so swapping one for another
    // leaves the object's place on screen unchanged.
    const Case cases[] = {{zemo::bmpTheo, 14, 11},         {zemo::bmpTheoSel, 14, 11},  {zemo::bmpTheoMask, 14, 11},
                          {zemo::bmpPoint, 11, 9},         {zemo::bmpPointSel, 11, 9},  {zemo::bmpPointFixed, 11, 9},
                          {zemo::bmpPointFixedSel, 11, 9}, {zemo::bmpPointMask, 11, 9}, {zemo::bmpSBar, 19, 9},
                          {zemo::bmpSBarSel, 19, 9},       {zemo::bmpSBarMask, 19, 9}};
    // Width and height are checked apart, so a failure says which one is off.
    for (const Case& c : cases) {
        const QPixmap p = zemo::ZemoPixmap(c.id);
        EXPECT_EQ(p.width(), c.width) << c.id;
        EXPECT_EQ(p.height(), c.height) << c.id;
    }
}

TEST(QtCanvas, PicturesCoverOnlyTheirOwnPixels)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives only in this block; once it ends, the image holds the finished
        // drawing.
        QPainter p(&image);
        zemo::QtCanvas c(p);
        // The picture is drawn through its mask with its top left corner at (10, 10), so it covers
        // (10, 10) to (20, 18).
        c.picture(10, 10, zemo::bmpPoint, zemo::bmpPointMask);   // 11 x 9, a ring
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));   // the corner is transparent
    // (15, 10) is five pixels right of the corner in the top row, on the ring's black outline.
    EXPECT_EQ(image.pixel(15, 10), qRgb(0, 0, 0));         // the ring's top
    // (5, 5) lies outside the picture's 11 by 9 box and must stay white.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(QtCanvas, RectangleEndsInsideItsRightAndBottomEdges)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        zemo::QtCanvas c(p);
        c.setPen({zemo::kRed, zemo::PenStyle::Solid});
        // Drawn from (2, 3) to (10, 12): the red outline reaches (9, 11), while (10, 12) stays
        // white, so the right and bottom edges end one pixel short of the given corner.
        c.rectangle(2, 3, 10, 12);
        // Drawing the rectangle leaves the pen that was set unchanged.
        EXPECT_EQ(c.pen(), (zemo::Pen{zemo::kRed, zemo::PenStyle::Solid}));
    }
    EXPECT_EQ(image.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(9, 11), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 12), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 6), qRgb(255, 255, 255));   // not filled
}
