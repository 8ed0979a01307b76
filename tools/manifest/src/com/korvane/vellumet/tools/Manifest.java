package com.korvane.vellumet.tools;

import java.io.File;
import java.io.IOException;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

/**
 * Gives a compiled app manifest a new identity: replaces four strings of its
 * string pool (package name, application label, launcher label, version name)
 * and writes the result into another folder.
 *
 * <pre>
 * SOURCE_FOLDER TARGET_FOLDER PACKAGE INDEX APPLICATION INDEX DISPLAY INDEX VERSION INDEX
 * </pre>
 *
 * Every attribute that refers to one of these strings, whether by its raw
 * value or by its typed value, sees the new text, because both refer to the
 * string by its index. A failure prints a line containing "Exception".
 */
public final class Manifest {
    private static final String FILE_NAME = "AndroidManifest.xml";

    private Manifest() {
    }

    public static void main(String[] args) {
        ToolMain.run(args, Manifest::run);
    }

    private static void run(String[] args) throws Exception {
        if (args.length != 10)
            throw new ToolFailure("expected SOURCE TARGET PACKAGE INDEX APPLICATION INDEX DISPLAY INDEX VERSION INDEX, got "
                    + args.length + " arguments");
        File source = new File(args[0], FILE_NAME);
        File targetFolder = new File(args[1]);

        CompiledXml manifest = CompiledXml.read(Files.readAllBytes(source.toPath()));
        for (int i = 2; i < 10; i += 2)
            manifest.replaceString(parseIndex(args[i + 1]), args[i]);
        byte[] result = manifest.toBytes();

        if (!targetFolder.isDirectory() && !targetFolder.mkdirs())
            throw new ToolFailure("the target folder " + targetFolder + " cannot be created");
        write(new File(targetFolder, FILE_NAME).toPath(), result);
        System.out.println("Manifest written.");
    }

    private static int parseIndex(String text) throws ToolFailure {
        try {
            return Integer.parseInt(text.trim());
        } catch (NumberFormatException e) {
            throw new ToolFailure("the string index " + text + " is not a number");
        }
    }

    private static void write(Path target, byte[] bytes) throws IOException {
        Path temporary = Files.createTempFile(target.toAbsolutePath().getParent(), ".manifest-", ".tmp");
        try {
            Files.write(temporary, bytes);
            try {
                Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING);
            }
        } finally {
            Files.deleteIfExists(temporary);
        }
    }
}
