// The panels that build an object live from a handful of values: a run
// (mode 2) rebuilds a preview object through the engine's generator tool at
// every change of a value; apply keeps the object, cancel deletes it, a
// release or a hide applies.
//
// The five standard primitives (box, sphere, cylinder, cone, plane) are one
// table row each: dialog, start button, fields in the order the tool takes
// them, and the tool call. The lathe and shift-body panels build their own
// controls on the same preview handling.
//
// The world owns the preview object; the panel only points at it. A preview
// deleted elsewhere, or a world that goes, leaves the panel holding nothing.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

class CEngine;
class CLine;
class CWJObject;

class CStandardObjectPanel : public CToolPanel {
public:
    enum class ItemKind { Size, Count, Check };
    // One value of a primitive, in the order the tool takes them. A size is a
    // real of at least 0; a count a whole number from minimum to kMaxCount; a
    // check box is 0 or 1.
    struct Item {
        ItemKind kind;
        int control;        // edit box or check box
        int trackbar;       // 0 for a check box
        const char* group;  // a heading shown before it, or null
        const char* label;
        float initial;
        float minimum;
        trackbar::Rule rule;
        int needsCheck;  // the check box that must be checked for the pair to be enabled, 0 none
    };
    static constexpr int kMaxItems = 8;
    struct Member {
        int dialog;
        const char* caption;
        int height;  // dialog units
        int start;
        const char* startTooltip;
        const Item* items;
        int itemCount;
        DragOffset* drag;
        // Writes the values into the engine's tool and replaces the preview
        // with the tool's new object (null when it built none); false when the
        // engine has no such tool.
        bool (*build)(CEngine& engine, const float* values, CWJObject*& preview);
    };
    // Counts typed above this are lowered to it: no mesh beyond it fits the
    // mesh builder, and the generators would loop over every requested cell.
    static constexpr float kMaxCount = 1024.0f;
    enum class Primitive { Box, Sphere, Cylinder, Cone, Plane };
    // The family's rows.
    static const Member& Row(Primitive primitive);

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnStart();
    virtual void OnApply();
    virtual void OnCancel();
    // The object built last and not yet applied or cancelled, or null.
    CWJObject* GetPreview() const { return m_pPreview; }
    // The value of the member's item (check boxes 0 or 1).
    float GetValue(int item) const { return m_values[item]; }

protected:
    // A family member from its row.
    CStandardObjectPanel(wxWindow* pParent, const Member& member);
    // A panel that lays out its own controls on the preview handling.
    CStandardObjectPanel(wxWindow* pParent, int dialogId, const char* caption, wxSize dialogUnits,
                         DragOffset* dragOffset);

    void OnButton(int control) override;
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

    bool Ready() const;
    // A whole-number field of style B bound to *member (the real-number text
    // check, so 1.9 reads as 1.9 before the clamp and the truncation).
    ui::NumberField* AddCount(int id, const char* label, float* member, float minimum, float maximum,
                              std::function<void()> onCommit = {});
    // Rebuilds the preview with the family row's tool; panels with their own
    // tool override it.
    virtual void BuildPreview();
    // The tool's result becomes the preview: marked temporary, its render
    // set built, the document modified and its views redrawn. A build that
    // made nothing leaves the modified flag alone unless it took a preview
    // away; with a message, the user is told what the build lacks (a
    // "Warning" box), as a build from a picked line refuses a line that
    // makes no polygon.
    void KeepPreview(CWJObject* pObject, const char* emptyMessage = nullptr);
    // The preview stays as a finished object (no longer temporary); the
    // panel lets go of it.
    void ApplyPreview();
    // The world deletes the preview; the panel lets go of it.
    void DeletePreview();
    // The line under the pixel of the active view, selected by the document's
    // selection mode, or null.
    CLine* PickLine(int x, int y);
    // Holds the line in *slot: the old one loses its tool mark, the new one
    // gets it.
    static void HoldLine(CLine*& slot, CLine* pLine);

    CWJObject* m_pPreview = nullptr;

private:
    void Fill();
    const Member* m_pMember = nullptr;
    float m_values[kMaxItems] = {};
    int m_checks[kMaxItems] = {};
};
