#include "QtTestApp.h"
#include "zemocanvas.h"

#include "zemo/applogic.h"
#include "zemo/document.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(Resources, EveryPictureAndCursorIsThere)
{
    std::vector<int> ids = {zemo::kIconMain, zemo::kStatusStrip};
    for (int id = 300; id <= 313; ++id)
        ids.push_back(id);
    for (int id = 24001; id <= 24015; ++id)
        ids.push_back(id);
    for (int id : {105, 106, 108, 121, 144, 145, 146, 147, 148, 149, 150, 152, 161, 162, 163, 183,
                   184, 185, 189, 190, 2001, 24337})
        ids.push_back(id);
    for (int id : ids)
        EXPECT_FALSE(zemo::ZemoPixmap(id).isNull()) << id;
    EXPECT_TRUE(zemo::ZemoPixmap(99999).isNull());
    // The status strip holds eight square cels.
    EXPECT_EQ(zemo::ZemoPixmap(zemo::kStatusStrip).width(), 8 * zemo::ZemoPixmap(zemo::kStatusStrip).height());
}

TEST(QtCanvas, PicturesCoverOnlyTheirOwnPixels)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        zemo::QtCanvas c(p);
        c.picture(10, 10, zemo::bmpPoint, zemo::bmpPointMask);   // 11 x 9, a ring
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));   // the corner is transparent
    EXPECT_EQ(image.pixel(15, 10), qRgb(0, 0, 0));         // the ring's top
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
        c.rectangle(2, 3, 10, 12);
        EXPECT_EQ(c.pen(), (zemo::Pen{zemo::kRed, zemo::PenStyle::Solid}));
    }
    EXPECT_EQ(image.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(9, 11), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 12), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 6), qRgb(255, 255, 255));   // not filled
}
