filterer_{{FIELD}}: filterer_{{FIELD}}, 
