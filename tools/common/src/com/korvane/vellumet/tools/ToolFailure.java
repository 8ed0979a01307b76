package com.korvane.vellumet.tools;

/** A failure whose message is meant for the user as it stands. */
final class ToolFailure extends Exception {
    private static final long serialVersionUID = 1L;

    ToolFailure(String message) {
        super(message);
    }
}
