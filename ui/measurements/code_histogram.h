#pragma once

#include "text_advances.h"

#include <QFont>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

class QPainter;

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace veltar {

// A histogram of a channel's codes: how often each code (or each bin of
// neighbouring codes, when they are too many for the width) occurred. Codes
// are signed positions on the scale, so a bipolar reading around zero stays
// one cluster.
class CodeHistogram final : public QWidget
{
    Q_OBJECT

public:
    explicit CodeHistogram(const QString &title, QWidget *parent = nullptr);

    void SetCodes(std::vector<std::int32_t> codes);
    const std::vector<std::int32_t> &Codes() const { return codes_; }

    // Bins of `binWidth` codes from `lowest` up, counted; at most `maxBins`.
    struct Bins
    {
        std::int32_t lowest = 0;
        std::int64_t binWidth = 1;
        std::vector<int> counts;
    };
    static Bins Count(const std::vector<std::int32_t> &codes, int maxBins);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SetOpaque();
    // What a picture of the codes at a size shows: the frame of the bars,
    // the pixels each bar fills, the codes and bin width of the labels.
    struct Picture
    {
        QSize size;
        QRect bars;
        bool any = false;
        std::vector<QRectF> exact; // as painted
        std::vector<QRect> filled; // the pixels each covers
        std::int64_t lowest = 0;
        std::int64_t highest = 0;
        std::int64_t binWidth = 1;

        bool operator==(const Picture &other) const
        {
            return size == other.size && bars == other.bars && any == other.any
                && filled == other.filled && lowest == other.lowest && highest == other.highest
                && binWidth == other.binWidth;
        }
    };
    Picture PictureOf(const QSize &size) const;
    // What must be painted again to go from one picture to the other.
    static QRegion ChangedPixels(const Picture &before, const Picture &after);
    void PaintCodeLabels(QPainter &painter, const QRect &labels, const Picture &picture);
    void UpdateDescription();
    const QString &ElidedTitle(int width);

    QString title_;
    QString elidedTitle_;
    int elidedWidth_ = -1;
    QFont elidedFont_;
    plot::TextAdvances advances_;
    std::vector<std::int32_t> codes_;
    // What the accessible description tells.
    struct Described
    {
        std::size_t count = 0;
        std::int32_t low = 0;
        std::int32_t high = 0;

        bool operator==(const Described &) const = default;
    };
    std::optional<Described> described_;
    // The picture shown (or asked for).
    std::optional<Picture> shown_;
};

} // namespace veltar
