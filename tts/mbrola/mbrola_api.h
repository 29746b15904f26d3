// The C interface of libmbrola.so, our diphone synthesizer: the entry points
// a program loads by name. One synthesizer per process; not re-entrant.
//
// Every call that can fail returns a negative number and leaves the reason
// in lastError_MBR and lastErrorStr_MBR.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define MBR_EXPORT __attribute__((visibility("default")))

// Error numbers.
#define MBR_ERROR_NOT_READY (-1)    // no voice loaded
#define MBR_ERROR_VOICE (-2)        // voice file missing or not valid
#define MBR_ERROR_INPUT (-3)        // a malformed input line
#define MBR_ERROR_DIPHONE (-4)      // unknown phoneme or missing diphone
#define MBR_ERROR_LINE_LENGTH (-5)  // an input line longer than MBR_MAX_LINE
#define MBR_ERROR_ARGUMENT (-6)     // a null pointer or a value out of range

#define MBR_MAX_LINE 1024

// Sample types of readtype_MBR.
#define MBR_LIN16 0  // signed 16-bit
#define MBR_LIN8 1   // unsigned 8-bit, 128 is silence
#define MBR_ULAW 2   // G.711 mu-law
#define MBR_ALAW 3   // G.711 A-law

typedef struct MbrPhone MbrPhone;

MBR_EXPORT int init_MBR(const char* voicePath);
// The voice with phonemes renamed ("old new" pairs, blank-separated) and
// cloned (the diphones of "old" copied under "new"); either may be null.
MBR_EXPORT int init_rename_MBR(const char* voicePath, const char* renames, const char* clones);
MBR_EXPORT void close_MBR(void);

// Takes input text, whole or partial lines (LF or CR LF); returns the
// number of characters accepted.
MBR_EXPORT int write_MBR(const char* text);
// Ends the current input: all of its sound can then be read.
MBR_EXPORT int flush_MBR(void);
// Up to count signed 16-bit samples at getFreq_MBR; 0 when nothing is
// ready yet.
MBR_EXPORT int read_MBR(short* buffer, int count);
// The same in one of the MBR_ sample types (count samples, one or two bytes each).
MBR_EXPORT int readtype_MBR(void* buffer, int count, int type);
// Drops all pending input and sound.
MBR_EXPORT void reset_MBR(void);

MBR_EXPORT int lastError_MBR(void);
// Copies the last error's text (zero-terminated, cut to length); returns its length.
MBR_EXPORT int lastErrorStr_MBR(char* buffer, int length);

// 0: a missing diphone is an error; otherwise it is bridged by a short
// silence and synthesis goes on.
MBR_EXPORT void setNoError_MBR(int noError);
MBR_EXPORT int getNoError_MBR(void);
// Output rate in hertz (8000-48000); the sound is resampled to it.
MBR_EXPORT void setFreq_MBR(int frequency);
MBR_EXPORT int getFreq_MBR(void);
// Gain applied to every sample; the result is clipped.
MBR_EXPORT void setVolumeRatio_MBR(float ratio);
MBR_EXPORT float getVolumeRatio_MBR(void);
MBR_EXPORT int getVersion_MBR(char* buffer, int length);
// index 0: the voice's description; 1: its phoneme names. 0 past the end.
MBR_EXPORT int getDatabaseInfo_MBR(char* buffer, int length, int index);
// A replacement line reader of the caller's; it is kept and handed back by
// nothing else: input always comes through write_MBR.
MBR_EXPORT void setParser_MBR(void* parser);

// Phones built by a program that prepares its input itself.
MBR_EXPORT MbrPhone* init_Phone(const char* name, float milliseconds);
MBR_EXPORT void reset_Phone(MbrPhone* phone);
MBR_EXPORT void close_Phone(MbrPhone* phone);
// Adds a pitch target at position (percent of the phone) in hertz; -1 when
// either is out of range.
MBR_EXPORT int appendf0_Phone(MbrPhone* phone, float position, float hertz);

#ifdef __cplusplus
}
#endif
