#pragma once

#include <QWidget>

class QPainter;

#include <cstdint>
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

private:
    void UpdateDescription();
    static void PaintCodeLabels(QPainter &painter, const QRect &labels, const Bins &bins);

    QString title_;
    std::vector<std::int32_t> codes_;
};

} // namespace veltar
