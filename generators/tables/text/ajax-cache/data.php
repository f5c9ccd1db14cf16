			{{FIELD}}: <?php echo {{VALUE}}; ?>,
