package com.korvane.vellumet.tools;

/** A failure whose message is meant for the user as it stands. */
final class ToolFailure extends Exception {
    private static final long serialVersionUID = 1L;

    /** The exit status, which tells the program what went wrong without parsing the text. */
    final int status;

    ToolFailure(String message) {
        this(message, 1);
    }

    ToolFailure(String message, int status) {
        super(message);
        this.status = status;
    }
}
