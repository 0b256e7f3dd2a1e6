// Base of the landscape panels whose run builds items at the cursor, every
// item of one run under the run's number: start takes the world's next
// number and fills the "Texture Set:" list, a drag with the left button held
// builds at the cursor, apply keeps the run's items and cancel deletes them.
// A hide or a change of document applies.
//
// A panel derives from it, makes its controls (the list into
// m_pTextureSets) and says what its items are: the world's next number, the
// build at the cursor and the deletion of a run.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

#include <string>

class wxListBox;

class CNumberedBuildPanel : public CToolPanel {
public:
    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;

    void OnStart();
    void OnApply();
    void OnCancel();

    // The number of the current (or last) run.
    int GetRunNumber() const { return m_nRunNumber; }

protected:
    // startControl: the start button's control number.
    CNumberedBuildPanel(wxWindow* pParent, int dialogId, const char* caption, wxSize dialogUnits,
                        DragOffset* dragOffset, int startControl);

    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }

    bool Ready() const;
    // The list anew from the world's texture sets of the tool "plateau".
    void FillTextureSets();
    // Builds at the pixel when the run is on: apply and cancel come up, the
    // fields are read, the panel's item is built with the list's selected
    // texture set and the world is changed.
    void BuildAtCursor(int x, int y);

    // The number after the highest of the world's items.
    virtual int NextRunNumber(CWorld& world) const = 0;
    // False when the engine has nothing to build with.
    virtual bool CanBuild() const { return true; }
    virtual void Build(int x, int y, const std::string& textureSet) = 0;
    // Deletes the run's items; false when the engine has nothing to delete
    // with (the run goes on).
    virtual bool DeleteRun(int number) = 0;
    // A new document was taken.
    virtual void DocumentTaken() {}

    wxListBox* m_pTextureSets = nullptr;

private:
    // The tool's name in what the status line says.
    std::string m_strName;
    int m_nStartControl;
    int m_nRunNumber = 0;
};
