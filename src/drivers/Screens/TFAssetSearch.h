#pragma once

#include "link/ReferenceData.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QTableWidget;

// Called with the edit box a pop-up serves and the asset chosen in it.
using PAssetSearchCallback = std::function<void(QLineEdit *edit, const TAsset &asset)>;

// The asset look-up: a small borderless list of assets (code and name) that
// sits under an edit box and follows what is typed in it. Enter or a double
// click chooses the selected asset; Escape closes the list. Half see-through
// while it is not the active window.
class TFAssetSearch : public QWidget {
    Q_OBJECT
public:
    static constexpr double InactiveOpacity = 210.0 / 255.0;

    explicit TFAssetSearch(QWidget *parent = nullptr);

    // The trailers (trailer set) or all other assets, sorted by code.
    void InitSearch(bool trailer, bool forceValid, PAssetSearchCallback callback);
    // The first call while hidden shows the list under the edit box (and
    // gives the box the keyboard back); later calls move the selection to
    // the box's text.
    void RunSearch(QLineEdit *edit);
    void HideSearch();
    // Places the list under its edit box when forced or visible.
    void Move(bool force);
    // Enter or a double click: the callback with the selected asset, then hidden.
    void Choose();

    int selectedRow() const; // -1 when none
    std::shared_ptr<TAsset> selectedAsset() const;
    const TAssetList &assets() const { return assetList; }
    QLineEdit *edit() const { return MyControl; }
    QTableWidget *grid() const { return m_grid; }

    bool trail = false;
    bool forceValid = false;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QPointer<QLineEdit> MyControl;
    PAssetSearchCallback scallback;
    TAssetList assetList;
    QTableWidget *m_grid = nullptr;
};
