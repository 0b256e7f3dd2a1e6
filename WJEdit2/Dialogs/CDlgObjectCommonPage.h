// Tab "Common" of the object properties dialog: the object-wide settings of
// one object. Name, class name and block wait for the dialog's OK
// (ApplyChanges); every other control writes into the object as it changes
// (check boxes, radios, lists at once; the coefficients when their field is
// left), marks the document modified and, where it shows, redraws.
//
// The game and graphic flag check boxes each stand for one bit; a box
// exchanges its state with its member, so it shows the object's bit after
// UpdateControls and its handler writes the box's own state.
#pragma once

#include "WJEdit2/Dialogs/CDlgTabPage.h"

#include <cstdint>
#include <string>

class CWJEditDoc;
class CWJObject;

class CDlgObjectCommonPage : public CDlgTabPage {
public:
    enum { IDD = 178 };

    // The check boxes of the flag words: control, bit, text.
    struct FlagBox {
        int id;
        std::uint32_t bit;
        const char* text;
    };
    static const FlagBox kGameFlags[6];
    static const FlagBox kGraphicFlags[16];

    CDlgObjectCommonPage();

    void SetWJObject(CWJObject* pObject) { m_pObject = pObject; }
    void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    // Reloads every member and control from the object. Names and block the
    // user typed and has not committed yet stay as typed.
    void UpdateControls();
    // Takes name, class name and block into the object (with a document and
    // an object). false when the block text is no number, or a block other
    // than the object's own that is not one of the opened project's loaded
    // blocks (message shown naming those, the focus on the field, nothing
    // taken).
    bool ApplyChanges();
    void FillExtMaterialList();
    // The shader code index of the selected "ExtMaterials" line, -1 for none.
    int GetSelectedExtMaterialShader() const;

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    std::string m_strName;
    std::string m_strClassName;
    int m_nLandscape = 0;
    int m_nTransformedLandscape = 0;
    std::string m_strID;
    int m_nBlock = 0;
    int m_nRenderingRadius = -1;
    int m_bHigh = 0;
    int m_bLow = 0;
    int m_bMiddle = 0;
    int m_nType = -1;
    int m_bGameFlags[6] = {};
    int m_nRefObjectsNum = 0;
    int m_bGraphicFlags[16] = {};
    int m_nSelectedRefObject = -1;
    float m_fInsertedCoeff = 0.f;
    float m_fLandCoeff = 0.f;
    float m_fRoadCoeff = 0.f;
    std::string m_strExtMaterial;
    int m_bUseExtMaterials = 0;
    float m_fVisibleRadiusCoeff = 0.f;
    int m_bFrozen = 0;
    CWJObject* m_pObject = nullptr;
    CWJEditDoc* m_pDoc = nullptr;

protected:
    void BuildLayout() override;

private:
    // Reads the controls into the members without a message: a field that
    // does not parse keeps its member (its own commit shows the message).
    void ReadControls();
    // After the block's exchange: a changed block must be one the object can
    // be saved in (ApplyChanges).
    void ValidateBlock(ui::DataExchange& dx);
    // After a write into the object: the document is modified and every
    // shown pane redrawn.
    void Written();
    void OnLevelOfDetail(int id);
    void OnRenderingRadius();
    void OnType(int index);
    void OnGameFlag(int box);
    void OnGraphicFlag(int box);
    void OnCoefficient(int id);
    void OnFrozen();
    void OnUseExtMaterials();
    void OnCommonMaterial();

    // The user typed into name, class name or block since they were last
    // loaded from the object or taken into it.
    bool m_bTextsEdited = false;
};
