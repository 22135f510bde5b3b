#pragma once

#include <QLabel>

#include <memory>

namespace veltar {

namespace plot {
class LabelGlyphs;
} // namespace plot

// A label of one line of plain text that changes often (a figure, a count)
// and paints it as QLabel does, pixel for pixel, without laying the text out
// again at each new text: each character's glyph, advance and font are
// taken once from a laid-out line and kept, and a text is painted from them
// when its characters keep their advances side by side (each pair of
// neighbours is checked once). What is kept is shared by every such label
// painting in the same font at the same resolution. Anything else (several lines, another
// script, characters from several fonts, a frame, a margin, a disabled
// label, other alignments than left or right and vertically centred) is
// painted by QLabel itself.
class PlainTextLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit PlainTextLabel(QWidget *parent = nullptr);
    ~PlainTextLabel() override;

    // How many paints were QLabel's own: for tests.
    int Fallbacks() const { return fallbacks_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool CanPaintItself() const;
    // The glyphs of the label's font at its resolution now.
    plot::LabelGlyphs &Glyphs();
    // Paints the text from the kept glyphs; false when it cannot.
    bool PaintGlyphs();

    std::shared_ptr<plot::LabelGlyphs> glyphs_;
    int fallbacks_ = 0;
};

} // namespace veltar
