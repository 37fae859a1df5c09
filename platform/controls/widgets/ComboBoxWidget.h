// Internal to the platform layer: the combo box's widget over QComboBox. It
// is the box's model (controls/ComboBoxModel); the player's choices come
// from QComboBox::activated, which Qt emits for user actions only, and that
// is what keeps a selection by program silent. A CBS_SIMPLE box is shown as
// an editable drop-down (its list is not permanently open).
#pragma once

#include <QComboBox>

#include "controls/ComboBoxModel.h"

namespace platform::cb {

class ByteLimit;

class ComboBoxWidget : public QComboBox, public ComboBoxModel {
public:
    ComboBoxWidget(QWidget *parent, DWORD style);

    HWND Hwnd() const override;
    bool Editable() const override { return isEditable(); }
    int CurrentIndex() const override { return currentIndex(); }
    void SetCurrentIndex(int i) override { setCurrentIndex(i); }
    void InsertShown(int index, const QString &text) override { insertItem(index, text); }
    void RemoveShown(int index) override { removeItem(index); }
    void ClearShown() override { clear(); }
    QString FieldText() const override;
    void SetFieldText(const QString &text) override;
    void ClearField() override;
    void FieldSelection(int &start, int &end) const override;
    void SetFieldSelection(int start, int end) override;
    void DeselectField() override;
    void EditField(UINT message) override;
    bool SetFieldLimit(int bytes) override;
    void ShowPopup() override { showPopup(); }
    void HidePopup() override { hidePopup(); }
    int Width() const override { return width(); }
    int Height() const override { return height(); }
    int FontHeight() const override { return fontMetrics().height(); }
    void SetDroppedWidth(int width) override;
    int DroppedWidth() const override;
    void ApplyFont(HFONT font) override;

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    ByteLimit *m_limit = nullptr;
};

}  // namespace platform::cb
