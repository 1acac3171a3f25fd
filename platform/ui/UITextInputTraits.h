// The keyboard traits shared by text fields, text views and search bars.
#pragma once

// Declares the unscoped enums that name the return key, keyboard layout, capitalization and
// autocorrection a text input asks for; they carry no behaviour. The enumerators have no explicit
// values, so each enum counts up from 0 in the order listed, and inserting one in the middle
// shifts the number of those after it.
enum UIReturnKeyType { UIReturnKeyDefault, UIReturnKeyGo, UIReturnKeyGoogle, UIReturnKeyJoin, UIReturnKeyNext,
                       UIReturnKeyRoute, UIReturnKeySearch, UIReturnKeySend, UIReturnKeyYahoo, UIReturnKeyDone,
                       UIReturnKeyEmergencyCall, UIReturnKeyContinue };
enum UIKeyboardType { UIKeyboardTypeDefault, UIKeyboardTypeASCIICapable, UIKeyboardTypeNumbersAndPunctuation,
                      UIKeyboardTypeURL, UIKeyboardTypeNumberPad, UIKeyboardTypePhonePad, UIKeyboardTypeNamePhonePad,
                      UIKeyboardTypeEmailAddress, UIKeyboardTypeDecimalPad, UIKeyboardTypeTwitter,
                      UIKeyboardTypeWebSearch };
enum UITextAutocapitalizationType { UITextAutocapitalizationTypeNone, UITextAutocapitalizationTypeWords,
                                    UITextAutocapitalizationTypeSentences,
                                    UITextAutocapitalizationTypeAllCharacters };
enum UITextAutocorrectionType { UITextAutocorrectionTypeDefault, UITextAutocorrectionTypeNo,
                                UITextAutocorrectionTypeYes };
