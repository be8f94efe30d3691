// A hue change reaching the stereo page.
#include <gtest/gtest.h>

#include "AudioBench.h"

using namespace audiotest;

TEST(Reskin, TheDisplayItsSliderAndTheShownFrameTakeTheNewHue)
{
    StereoBench b;
    b.Start();
    const gfx::Bitmap asDrawn = EqualizerPicture();
    const gfx::Rect slider = b.Equalizer().SchemeSlider().Rectangle();
    ASSERT_EQ(b.Equalizer().SchemeSlider().SavedBackground().GetPixel(5, 5),
              asDrawn.GetPixel(slider.left + 5, slider.top + 5));

    b.registry.hue = 200;
    b.page.ReskinChildren();
    const gfx::Bitmap tinted = skin::LoadTintedPackBitmap("equalizer.bmp", b.registry.packIndex, 200);
    ASSERT_FALSE(tinted.IsNull());
    ASSERT_NE(tinted.GetPixel(400, 30), asDrawn.GetPixel(400, 30));
    EXPECT_EQ(b.Equalizer().Background(), tinted);
    // The slider's backdrop is the new background under it, corner to corner.
    const gfx::Bitmap& saved = b.Equalizer().SchemeSlider().SavedBackground();
    ASSERT_EQ(saved.Dimensions(), (gfx::Size{slider.Width(), slider.Height()}));
    for (gfx::Point p : {gfx::Point{0, 0}, gfx::Point{slider.Width() - 1, slider.Height() - 1}})
        EXPECT_EQ(saved.GetPixel(p.x, p.y), tinted.GetPixel(slider.left + p.x, slider.top + p.y));

    // Seen at once, even on the TV side where no tick draws a frame.
    b.desktop.Pump();
    EXPECT_EQ(b.ScreenPixel({400, 30}), tinted.GetPixel(400, 30));
    EXPECT_EQ(b.ScreenPixel({slider.left + 1, slider.top + 1}), tinted.GetPixel(slider.left + 1, slider.top + 1));
}

TEST(Reskin, WithoutItsPictureTheDisplayIsBlackAndStillDrawsItsFrames)
{
    StereoBench b(std::vector<skin::PackFile>{});
    int spectrum = 0;
    b.Start();
    b.Equalizer().SetBarPainter([&](gfx::Painter&) { ++spectrum; });
    EXPECT_EQ(b.Equalizer().GetSize(), resources::equalizer::kLayout.size);
    b.registry.audioSide = true;
    b.Equalizer().DrawFrame(); // the heartbeat's beat on the audio side
    EXPECT_EQ(spectrum, 1);
    b.registry.hue = 100;
    b.page.ReskinChildren();
    b.desktop.Pump();
    EXPECT_EQ(b.ScreenPixel({400, 30}), gfx::Rgb(0, 0, 0));
}
