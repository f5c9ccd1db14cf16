<?php
Request::dateComponents({{FIELD}}, {{DEFAULT}})
