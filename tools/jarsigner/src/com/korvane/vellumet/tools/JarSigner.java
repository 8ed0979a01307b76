package com.korvane.vellumet.tools;

import java.io.File;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.Key;
import java.security.KeyStore;
import java.security.PrivateKey;
import java.security.cert.CertPath;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.zip.ZipFile;

/**
 * Signs a package in place with a JAR signature (SHA-256 digests).
 *
 * <pre>
 * -verbose -keystore FILE -storepass PASS -keypass PASS PACKAGE ALIAS
 * </pre>
 *
 * The passwords can be given as "-storepass:env VARIABLE" and
 * "-keypass:env VARIABLE" instead, naming environment variables that hold
 * them, so that they never show in a process list.
 *
 * The program judges the run by the printed text alone: a failure prints a
 * line containing "Exception", a success prints neither that word nor the
 * tool's own name, so no entry or file name is echoed.
 */
public final class JarSigner {
    private static final List<String> OPTIONS = List.of("-keystore", "-storepass", "-storepass:env", "-keypass",
            "-keypass:env");

    private JarSigner() {
    }

    public static void main(String[] args) {
        ToolMain.run(args, JarSigner::run);
    }

    private static void run(String[] args) throws Exception {
        Map<String, String> options = new HashMap<>();
        String packageFile = null;
        String alias = null;
        for (int i = 0; i < args.length; i++) {
            String arg = args[i];
            if (arg.equals("-verbose"))
                continue;
            if (OPTIONS.contains(arg)) {
                if (i + 1 >= args.length)
                    throw new ToolFailure("the option " + arg + " needs a value");
                options.put(arg, args[++i]);
            } else if (packageFile == null) {
                packageFile = arg;
            } else if (alias == null) {
                alias = arg;
            } else {
                throw new ToolFailure("unexpected argument " + arg);
            }
        }
        String storeFile = options.get("-keystore");
        String storePassword = ToolMain.secret("-storepass", options.get("-storepass"),
                options.get("-storepass:env"));
        String keyPassword = ToolMain.secret("-keypass", options.get("-keypass"), options.get("-keypass:env"));
        if (storeFile == null || storePassword == null || packageFile == null || alias == null)
            throw new ToolFailure("usage: -verbose -keystore FILE -storepass PASS -keypass PASS PACKAGE ALIAS");
        if (keyPassword == null)
            keyPassword = storePassword;

        File store = new File(storeFile);
        if (!store.isFile())
            throw new ToolFailure("the key store file does not exist");
        File target = new File(packageFile).getAbsoluteFile();
        if (!target.isFile())
            throw new ToolFailure("the package file does not exist");

        KeyStore keyStore = KeyStore.getInstance(store, storePassword.toCharArray());
        if (!keyStore.containsAlias(alias))
            throw new ToolFailure("the key store holds no key named " + alias);
        Key key = keyStore.getKey(alias, keyPassword.toCharArray());
        if (!(key instanceof PrivateKey))
            throw new ToolFailure("the entry " + alias + " holds no private key");
        Certificate[] chain = keyStore.getCertificateChain(alias);
        if (chain == null || chain.length == 0)
            throw new ToolFailure("the key " + alias + " has no certificate");
        CertPath path = CertificateFactory.getInstance("X.509").generateCertPath(Arrays.asList(chain));

        jdk.security.jarsigner.JarSigner signer = new jdk.security.jarsigner.JarSigner.Builder(
                (PrivateKey) key, path)
                        .digestAlgorithm("SHA-256")
                        .signerName(signerName(alias))
                        .build();

        // Written beside the package and moved over it, so a failure never
        // leaves a half-written package behind.
        Path temporary = Files.createTempFile(target.getParentFile().toPath(), ".signing-", ".tmp");
        try {
            try (ZipFile in = new ZipFile(target); OutputStream out = new FileOutputStream(temporary.toFile())) {
                signer.sign(in, out);
            }
            try {
                Files.move(temporary, target.toPath(), StandardCopyOption.REPLACE_EXISTING,
                        StandardCopyOption.ATOMIC_MOVE);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(temporary, target.toPath(), StandardCopyOption.REPLACE_EXISTING);
            }
        } finally {
            Files.deleteIfExists(temporary);
        }
        System.out.println("Package signed.");
    }

    /** The base name of the signature files: at most eight of A-Z, 0-9, "_" and "-". */
    static String signerName(String alias) {
        StringBuilder name = new StringBuilder();
        for (char c : alias.toUpperCase(Locale.ROOT).toCharArray()) {
            if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
                name.append(c);
            if (name.length() == 8)
                break;
        }
        return name.length() == 0 ? "CERT" : name.toString();
    }
}
