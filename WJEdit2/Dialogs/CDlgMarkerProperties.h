// The marker properties: one marker's descriptions, position, colour and
// race flags. The opener sets the document and the marker, then runs it
// modally. Changes go into the marker as they are made; "Close" writes the
// descriptions and the position once more.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CMarker;
class CWJEditDoc;

class CDlgMarkerProperties : public ui::Dialog {
public:
    enum {
        IDD = 197,
        IDC_COLOR = 1001,
        IDC_ID = 1010,
        IDC_X = 1039,
        IDC_Y = 1040,
        IDC_Z = 1041,
        IDC_START_POSITION = 1059,
        IDC_CHECK_POINT = 1060,
        IDC_COLORED = 1062,
        IDC_SHORT_DESC = 1388,
        IDC_LONG_DESC = 1389,
        IDC_RACE_NUMBER = 1411,
        IDC_LEFT_PATH = 1412,
        IDC_RIGHT_PATH = 1413,
    };

    explicit CDlgMarkerProperties(wxWindow* pParent = nullptr);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    // Stores the marker and copies its values into the members.
    void SetMarker(CMarker* pMarker);

    void DoDataExchange(ui::DataExchange& dx) override;

    std::string m_strShortDesc;
    std::string m_strLongDesc;
    float m_fX = 0.f;
    float m_fY = 0.f;
    float m_fZ = 0.f;
    std::string m_strID;
    int m_nColored = 0;
    int m_nStartPosition = 0;
    int m_nCheckPoint = 0;
    int m_nRaceNumber = 0;
    int m_nLeftPath = 0;
    int m_nRightPath = 0;

protected:
    void BuildLayout() override;
    void OnOK() override;

private:
    void OnDescriptionCommit(int nId);
    void OnPositionCommit(int nId, float& fMember, int nAxis);
    void OnRaceNumberCommit();
    void OnCheck(int nId);
    void OnColor();
    void WriteDescriptionsAndPosition();

    CMarker* m_pMarker = nullptr;
    CWJEditDoc* m_pDocument = nullptr;
};
