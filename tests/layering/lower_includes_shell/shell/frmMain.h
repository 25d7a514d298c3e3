#pragma once
// The main window of a tree the layer check must refuse.
class frmMain;
