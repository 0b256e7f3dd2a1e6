// The world's four global particle textures (water spray, solid water
// spray, car body sparkle, big car body sparkle), each taken by name from the
// texture manager's current texture and written into the world at once.
// Modal; "Close" only ends it.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CWJEditDoc;

class CDlgGlobalParticles : public ui::Dialog {
public:
    enum : int {
        IDD = 213,
        IDC_WATER_SPRAY = 1560,
        IDC_WATER_SOLID_SPRAY = 1562,
        IDC_CAR_BODY_SPARKLE = 1561,
        IDC_CAR_BODY_BIG_SPARKLE = 1563,
        IDC_WATER_SPRAY_GET = 1001,
        IDC_WATER_SOLID_SPRAY_GET = 1003,
        IDC_CAR_BODY_SPARKLE_GET = 1002,
        IDC_CAR_BODY_BIG_SPARKLE_GET = 1004,
    };

    explicit CDlgGlobalParticles(wxWindow* pParent = nullptr);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // The world's four names into the members and fields (nothing without a
    // document, engine or world).
    void UpdateFromWorld();
    // The four members into the world.
    void ApplyToWorld();

    CWJEditDoc* m_pDocument = nullptr;
    // Water spray, water solid spray, car body sparkle, big sparkle.
    std::string m_strTexture[4];

protected:
    void BuildLayout() override;
    void OnOK() override;

private:
    void OnGetTexture(int row);
};
