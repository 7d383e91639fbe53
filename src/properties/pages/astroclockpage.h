// The page of the astronomical clock (412): the place whose sunrise and
// sunset the block follows, typed in degrees, minutes and seconds or chosen
// from the application's city table, where the user may save, update and
// remove cities of his own.
#pragma once

#include "properties/parampage.h"

class CAstroClock : public CParamPage {
    DECLARE_DYNAMIC(CAstroClock)
public:
    CAstroClock();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    UINT m_nLonDegrees = 0;
    UINT m_nLonMinutes = 0;
    UINT m_nLonSeconds = 0;
    UINT m_nLatDegrees = 0;
    UINT m_nLatMinutes = 0;
    UINT m_nLatSeconds = 0;
    int m_nLocation = 0;
    int m_nEastWest = 0;
    int m_nNorthSouth = 0;
    CString m_strLocationName;
    int m_nTimeZone = 0;
    // Upper bound of the minutes and seconds: 0 while the degrees are at their largest.
    int m_nLonMinMax = 59;
    int m_nLatMinMax = 59;

protected:
    void OnLocationChange();
    void OnSave();
    void OnRemove();
    void OnLonDegreesUpdate();
    void OnLatDegreesUpdate();
    void OnLonDegreesChange();
    void OnLatDegreesChange();
    void OnNameChange();

    // The controls for a row of the city table; with load the row's values go into them.
    void SetUpRow(int index, BOOL load);
    // At 180 (90) degrees the minutes and seconds are set to 0; TRUE when they changed.
    BOOL ZeroMinutesAtLargest(UINT degreesId, UINT minutesId, UINT secondsId, int largest);
    int ControlNumber(UINT id);
    void SetControlNumber(UINT id, int value);
    // The city list's index of the table row that the selection names, or -1.
    int SelectedRow();

    BOOL m_bSaveMode = TRUE; // the button 1268 reads "Save"
    BOOL m_bFilling = FALSE;

    DECLARE_MESSAGE_MAP()
};
